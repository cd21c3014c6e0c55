#pragma once
// The cluster terminal window: the text area ("OutBox") that paints the rows of PktScreen, the input line
// of split mode ("InBox"), the scroll bars, the memory bar ("RigBar"), the six-panel status bar and the
// 100 ms packet timer, with the window's menus and right-click pop-up. The receive pipeline, the rows and
// the scroll position live in PktScreen; the pointer pick in PktPick; this class wires controls to them.
//
// The connection control makes the window through MPacket::Seams().TerminalCreate (Register fills it) and
// drives it as a PacketTerminal. The spot windows pass their keys to PacketKeyDown and PacketKey.

#include "cluster/PacketTerminal.h"

#include <QWidget>
#include <memory>

class PktScreen;
struct PktPick;

class PktForm : public QWidget, public PacketTerminal {
public:
    // The window's help topic, which F1 shows.
    static constexpr int kHelpContext = 5;

    explicit PktForm(QWidget* parent = nullptr);
    ~PktForm() override;

    // Registers the window with the connection control and the main window's menus.
    static void Register();
    // The open cluster window, or null.
    static PktForm* Loaded();

    // PacketTerminal
    QWidget* Widget() override { return this; }
    bool InitializeBegin() override;
    void InitializeEnd() override;
    void DisplayString(const QString& text, bool spotCheck) override;
    void DisplayLine(const QString& text) override;
    void SetMessage(const QString& text) override;
    void SetFadeMessage(const QString& text) override;
    void InBoxSet(const QString& text) override;
    QString OutPartial() const override;

    PktScreen& Screen();
    // Lays the window out again and repaints (split mode, bars, font, memory bar).
    void RedrawForm();
    // The packet font of the options to the text area and input line, then a redraw.
    void PacketFontApply();
    // The cluster colours of the options to the controls and to the text shown, then a redraw.
    void ColorsApply();
    // The menu items' enabled and checked states from the options and the window flags.
    void MenuStatesSet();

    // Keys by keyboard code and shift bits (platform/KeyCodes.h); True when handled (both then 0).
    bool PacketKeyDown(int& keyCode, int& shift);
    // One typed character; set to 0 when swallowed.
    void PacketKey(int& keyAscii, bool addToWindow);

    void MemoryButtonsDisplayReset(bool localCall);
    void PacketTimerTick();

    void SetCWMessageMenuItem(int index, const QString& message);
    void SetPacketMessageMenuItem(int index, const QString& message);
    void CWPileupModeToggle();
    void CWKeyboardModeToggle();

    // The pointer: the last button release over the text area, in OutBox pixels.
    void PointerSet(const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    QString PointerWordGet(QChar extra);
    bool PointerInfoPick();
    const PktPick& LastPick() const;
    void PointerClick();
    void PointerDoubleClick();
    void PopupMenuShow();

    // Find (prompt) and Find Next; search the history for a text.
    void FindAsk();
    void FindNext();
    void DisplayFind(const QString& text);
    void WindowPrint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Parts;
    std::unique_ptr<Parts> d;

    void BuildControls();
    void BuildMenus();
    void FontTake();
    void MenuAction(const QString& name);
    void PaintOutBox(QWidget* box);
    void GeometryUpdate();
    void StatusPanelsUpdate(bool force);
    void KeepAliveDuty();
    void ScrollBarsUpdate();
    void MemoryPress(int slot, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void MemoryPopupAction(int slot, const QString& name);
    void PopupAction(const QString& name);
    void SplitToggle();
    bool KeyEvent(QObject* watched, QKeyEvent* event);
    void InBoxEdited(const QString& text);
    void NodeLacksSay(const QString& character);
    void FocusInput();
};
