#pragma once
// The rig panel: a small window for driving the rig by mouse and keyboard. A slider for the kHz within
// the rig's MHz and a row of step buttons (MHz, 100 kHz, 10/1/5 kHz, band) with a mode list; ten
// overlapping banks of up to 100 memory buttons (click recalls, Ctrl+click stores the rig, Alt+click
// edits, Shift drags one slot onto another, right press opens the memory menu); an options view; and a
// set-frequency view that the first digit typed opens.
//
// The rig is slow to answer, so the slider, the step buttons and the wheel only record one pending
// request, which the 50 ms timer carries out through the rig port; a burst of notches within one tick
// makes one step. While a request runs the panel ignores new slider moves, steps, notches and memory
// clicks, and only one memory action runs at a time. The arithmetic lives in RigPanelTuning.

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTabBar;
class QTimer;

namespace Ui {
struct MenuLine;
}

class RigPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 300;
    enum View : int { ViewMemories = 1, ViewOptions = 2, ViewSetFrequency = 3 };

    // What the panel asks of the cluster window, filled at start-up: redraw its memory bar (False: do
    // not call the panel back).
    struct Links {
        std::function<void(bool bLocalCall)> PacketMemoryButtonsDisplayReset;
    };
    static Links& Seams();

    // Opens the panel (or brings it forward); the open one, null when none.
    static RigPanel* Load();
    static RigPanel* Loaded();
    // Fills the window registry's rig-panel entry.
    static void Register(std::function<void()>& show, std::function<void()>& unload);

    ~RigPanel() override;

    void MemoryButtonsDisplayReset(bool bLocalCall);

    // --- state the tuning controls share ----------------------------------------------------------------
    bool bPanelReady = false;
    int iCurrentBank = 1;
    int iButtonCount = 10;
    int iButtonsShown = 0;
    int iWheelStepType = 0;
    int iCurrentMemory = 0;
    int lPendingSliderKHz = -1;
    int iPendingStepType = 0;
    int iPendingStepDirection = 0;
    int iView = ViewMemories;

    // --- operations (the controls call them; tests too) ---------------------------------------------------
    void Timer1Tick();
    void FrequencyStep(int kind, int direction);
    // A key typed while the panel has the focus; True when the panel took it.
    bool FrequencyKeyEntry(int key, const QString& text);
    void MemoryButtonDiddle(int action, int slot);
    int MemoryButtonSlot(int n) const;
    void MemoryCurrentShow(int slot);
    void MemoryBankSelect(int bank);
    // Tabs 1-10 banks, 11 options.
    void TabSelect(int tab);
    void PanelResize(int view);
    void SliderFrequencySet(int64_t hz);
    // Mouse on memory button n: a left click with these modifiers, a drop of slot source on it.
    void MemoryButtonClick(int n, Qt::KeyboardModifiers modifiers);
    void MemoryDrop(int sourceSlot, int n);
    // The memory pop-up of a slot and what choosing an item does.
    QList<Ui::MenuLine> MemoryPopupLines(int slot) const;
    void MemoryPopupChoose(const QString& name, int slot);
    void MemoryPopupShow(int n, const QPoint& at);
    void OptionsOK();
    void OptionsCancel();
    void ModeListPick(const QString& mode);
    void StepButtonPress(int group, int direction);
    void StepCaptionCycle();
    void WheelMoved(int value);

    QPushButton* MemoryButton(int n) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RigPanel();
    void ControlsBuild();
    void PanelInitialize();
    void PanelClose();
    void ButtonsEnsure(int count);
    void FrequencyApply();
    void FocusHold();
    QString InputMode() const;

    bool bDiddling_ = false;
    bool bFirstLayout_ = true;
    bool bTabMarked_ = false;
    bool bClosing_ = false;
    bool bWheelReset_ = false;
    int lastWheel_ = 0;

    QSlider* sliderFreq_ = nullptr;
    QFrame* frameUpDown_ = nullptr;
    std::array<QPushButton*, 4> stepCaptions_{};
    QComboBox* comboModes_ = nullptr;
    QTabBar* tabStrip_ = nullptr;
    QFrame* tabBody_ = nullptr;
    QFrame* frameMemories_ = nullptr;
    QList<QPushButton*> memoryButtons_;
    QGroupBox* frameOptions_ = nullptr;
    QCheckBox* checkShowControls_ = nullptr;
    QComboBox* comboButtonCount_ = nullptr;
    QComboBox* comboScroller_ = nullptr;
    QGroupBox* frameSetFreq_ = nullptr;
    QLineEdit* textSetFreq_ = nullptr;
    QButtonGroup* inputMode_ = nullptr;
    QButtonGroup* inputUnit_ = nullptr;
    QPushButton* focusButton_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QTimer* timer1_ = nullptr;
};
