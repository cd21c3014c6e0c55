// The cluster window's keyboard, pointer and memory bar.

#include "cluster/PktForm.h"

#include "callbook/MCallbook.h"
#include "cluster/MPacket.h"
#include "cluster/PktFormParts.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MStatBar.h"
#include "core/MStrings.h"
#include "core/MVal.h"
#include "core/StationInfo.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "cw/MCWSubs.h"
#include "logwindow/LogForm.h"
#include "platform/KeyCodes.h"
#include "platform/Twips.h"
#include "platform/Ui.h"
#include "rig/MRigRotorMemories.h"
#include "rig/RigPanel.h"
#include "rig/RigPort.h"
#include "rig/RotorPort.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {

TavoInfo& Info()
{
    return TavoInfo::Current();
}

int Flags()
{
    return MPacket::Get().iPacketFlags;
}

}  // namespace

// True when the station's own callsign, compared in capitals, is this one word; without station
// info it is False. PointerDoubleClick passes the result on to RigInfoSet.
bool PktFormShared::RigDebug()
{
    return Info().oStationInfo && Info().oStationInfo->sMyCallsign.toUpper() == QLatin1String("TRXPROBE");
}

void PktFormShared::Beep()
{
    MMsgBox::BeepPlay(Info().lPktBeepType);
}

using PktFormShared::Beep;
using PktFormShared::RigDebug;

namespace {

// Whether the node can be sent the text whole.
bool NodeCarries(const QString& text)
{
    // NodeText reports the characters it cannot convert through the second argument. Only that
    // report is used here; the converted text is dropped.
    QString lacking;
    MPacket::NodeText(text, &lacking);
    return lacking.isEmpty();
}

}  // namespace

// --- keys ------------------------------------------------------------------------------------------------

void PktForm::PacketKey(int& keyAscii, bool addToWindow)
{
    // keyAscii is also the answer: 0 tells the caller that the key was used up, an unchanged value
    // leaves it to the input line. Typing "A" in split mode therefore returns 65, and the line
    // edit enters the letter itself.
    const int c = keyAscii;
    // Codes up to 255 skip the node check; higher ones are dropped when the node's character set
    // lacks them. In both refused cases keyAscii stays as it was.
    if (c < 1 || c > 0xFFFF || (c > 255 && !NodeCarries(QString(QChar(char16_t(c))))))
        return;
    const TavoInfo& info = Info();
    // Outside split mode there is no line to edit, so each character goes out as it is typed.
    // keyAscii keeps its value, and KeyEvent stops the key by looking at the widget instead.
    if (!info.bPacketSplit) {
        MPacket::PacketSend(QString(QChar(char16_t(c))));
        return;
    }
    QLineEdit* in = d->inBox;
    const bool cwKeyboard = Flags() & MPacket::FlagCWKeyboard;
    switch (c) {
    case 8:
        // With addToWindow the key came without reaching the input line, so the last character is
        // removed here. Otherwise the line edit deletes at its own caret.
        if (addToWindow) {
            QString text = in->text();
            text.chop(1);
            InBoxSet(text);
            keyAscii = 0;
        }
        return;
    case 7:
        if (info.bPktBeep)
            Beep();
        break;
    case 13:
        // Enter sends the line with a carriage return and empties it. In CW keyboard mode nothing
        // is sent, but the key is still swallowed.
        if (!cwKeyboard) {
            MPacket::PacketSend(in->text() + QLatin1Char('\r'));
            in->clear();
        }
        break;
    case 10:
        // The counterpart of Enter for CW: code 10, which PacketKeyDown makes of Ctrl+Enter,
        // queues the line as Morse instead of sending it to the node.
        if (!cwKeyboard) {
            MCWSubs::CWQueueText(in->text(), 4);
            in->clear();
        }
        break;
    case 27:
        // Escape stops CW only while the pileup flag is set, and empties the line only if the CW
        // keyboard is on as well. It is swallowed in either case.
        if (Flags() & MPacket::FlagPileup) {
            if (cwKeyboard)
                in->clear();
            MCWSubs::CWStop();
        }
        break;
    case 3:
    case 22:
    case 26:
        return;  // copy, paste, undo: the input line's own
    case 24:
        // With text in the line, Ctrl+X is left to the line edit for cutting; on an empty line it
        // is swallowed.
        if (!in->text().isEmpty())
            return;
        break;
    default:
        // Printable characters keep their code on return; with addToWindow they are first appended
        // at the end of the line. Control codes without a case of their own fall through and are
        // swallowed.
        if (c >= 32) {
            if (addToWindow)
                InBoxSet(in->text() + QChar(char16_t(c)));
            return;
        }
    }
    keyAscii = 0;
}

bool PktForm::PacketKeyDown(int& keyCode, int& shift)
{
    using namespace KeyCodes;
    // Function keys, Ctrl+L and the scroll keys work in both modes; all that follows the split
    // test edits the input line. Returning True clears code and shift, so a caller cannot use the
    // key twice. The exception is Ctrl+Enter, which returns False with a changed code.
    const int k = keyCode;
    const int s = shift;
    const bool split = Info().bPacketSplit;
    const bool pileup = Flags() & MPacket::FlagPileup;
    const auto handled = [&] {
        keyCode = 0;
        shift = 0;
        return true;
    };
    // Gives the number of the function key, F5 being 5, which relies on consecutive codes for F1
    // to F12. The order of the tests counts: plain F4 toggles the QSO window with pileup off, but
    // sends CW message 4 with pileup on.
    if (k >= F1 && k <= F12) {
        const int f = k - F1 + 1;
        if (f == 2 && s == 0) {
            MPacket::SendTNCEscape();
        } else if (f == 4 && s == 0 && !pileup) {
            d->commands.value(QStringLiteral("ReqShowQSOs"))(!Tavo::Get().bQSOsWindowOpen);
        } else if (f >= 2 && f <= 8 && s == ShiftKey) {
            MPacket::SendPacketMessage(f);
        } else if (f == 12 && s == 0) {
            if (Flags() & MPacket::FlagCWKeyboard)
                d->inBox->clear();
            MCWSubs::CWStop();
        } else if (f == 11 && s == 0) {
            CWPileupModeToggle();
        } else if (f == 11 && s == CtrlKey) {
            CWKeyboardModeToggle();
        } else if (f == 9 && s == 0) {
            MCWSubs::CWSpeedStep(2);
        } else if (f == 9 && s == ShiftKey) {
            MCWSubs::CWSpeedStep(-2);
        } else if (f == 9 && s == CtrlKey) {
            MCWSubs::CWSpeedPrompt(nullptr);
        } else if (f >= 4 && f <= 8 && s == 0 && pileup) {
            MCWSubs::CWMessageSend(f, 4);
        } else if (f >= 2 && f <= 8 && s == CtrlKey) {
            MCWSubs::CWMessageSend(f, 4);
        } else {
            // Unassigned function keys beep, except F1 and Alt+F6. False with code and shift
            // unchanged leaves the key to others.
            if (!(f == 1 || (f == 6 && s == AltKey)))
                Beep();
            return false;
        }
        return handled();
    }
    if (k == 'L' && s == CtrlKey) {
        MCallbook::CallbookLookupShow(QString());
        return handled();
    }
    // Only unshifted keys scroll the text. With Shift they go on to the input line, where they
    // extend the selection.
    if (s == 0 && (k == PageUp || k == Up || k == PageDown || k == Down || k == Home || k == End)) {
        if (!d->screen.ScrollKey(k))
            return false;  // End in the live view: the input line's caret goes to its end
        return handled();
    }
    // Without an input line no further key has a meaning here, so it goes back to KeyEvent as a
    // possible character for the node.
    if (!split)
        return false;
    QLineEdit* in = d->inBox;
    if (k == Tab && s == 0) {
        const QString text = in->text();
        const int p = in->cursorPosition();
        // Tab jumps to the start of the next word. In "DX AB" with the caret at 0 the blank has
        // index 2 and is passed on as position 3, counted from 1; an answer of 4 puts the caret at
        // 3, before the A. With no further blank or word the caret goes to the end of the line.
        const qsizetype blank = text.indexOf(QLatin1Char(' '), p);
        int caret = int(text.size());
        if (blank >= 0) {
            const int q = MStrings::SkipRepeatsForward(int(blank) + 1, text, QStringLiteral(" "));
            if (q > 0)
                caret = q - 1;
        }
        in->setCursorPosition(caret);
        return handled();
    }
    if (k == Tab && s == ShiftKey) {
        const QString text = in->text();
        const int p = in->cursorPosition();
        if (!text.isEmpty() && p > 0) {
            int caret = 0;
            // Finds the word before the blank that precedes the caret. In "DX AB CD" with the
            // caret at 6 that blank has index 5; skipping back gives position 5, the B, and the
            // blank before it, index 2, puts the caret at 3. From inside CD the result is the
            // same: the jump goes to AB, not to the start of CD. Without an earlier blank the
            // caret goes to 0.
            const qsizetype b = text.lastIndexOf(QLatin1Char(' '), p - 1);
            if (b >= 0) {
                const int r = MStrings::SkipRepeatsBackward(int(b) + 1, text, QStringLiteral(" "));
                if (r > 0) {
                    const qsizetype before = text.lastIndexOf(QLatin1Char(' '), r - 1);
                    caret = before >= 0 ? int(before) + 1 : 0;
                }
            }
            in->setCursorPosition(caret);
        }
        // Handled even when the caret could not move, so that Shift+Tab does not take the focus
        // out of the input line.
        return handled();
    }
    if (k == Return && s == CtrlKey) {
        // The key goes on under code 10 with the shift bits removed, so that it can arrive in
        // PacketKey as the character that queues CW.
        keyCode = 10;
        shift = 0;
        return false;
    }
    if (k == 'W' && (s == CtrlKey || s == AltKey)) {
        in->clear();
        return handled();
    }
    if (!(s & CtrlKey))
        return false;
    // Without a selection there is nothing to cut, so Ctrl+X empties the whole line. With one, the
    // next test leaves the key to the line edit.
    if (k == 'X' && s == CtrlKey && !in->hasSelectedText()) {
        in->clear();
        return handled();
    }
    // These combinations go back without a beep, for the line edit or the menus. CtrlOnly stands
    // in the list because pressing Ctrl by itself must not reach the beep below.
    if (s == CtrlKey && (k == 'F' || k == 'K' || k == 'P' || k == 'S' || k == 'C' || k == 'V' || k == 'Z' ||
                         k == 'X' || k == CtrlOnly))
        return false;
    int c = 0;
    // Other Ctrl combinations put their control character into the line at the caret: with "AB"
    // and the caret at 1 it lands between A and B, and the caret moves to 2. setText raises no
    // textEdited, so InBoxEdited does not look at the character.
    if (s == CtrlKey && MVal::KeyCodeToChar(CtrlKey, k, c)) {
        const QString text = in->text();
        const int p = in->cursorPosition();
        in->setText(text.left(p) + QChar(char16_t(c)) + text.mid(p));
        in->setCursorPosition(p + 1);
        return handled();
    }
    Beep();
    return false;
}

// True means that the event filter keeps the key and the widget does not see it. Commands are
// tried first, then modifier keys and Alt are sorted out, and only what is left is treated as a
// character.
bool PktForm::KeyEvent(QObject* watched, QKeyEvent* event)
{
    int code = 0, shift = 0;
    KeyCodes::FromEvent(*event, code, shift);
    // Taken before PacketKeyDown, which may set shift to 0: for Ctrl+Enter it does so and still
    // returns False, and Ctrl would then look released.
    const bool ctrl = shift & KeyCodes::CtrlKey;
    const bool alt = shift & KeyCodes::AltKey;
    if (PacketKeyDown(code, shift))
        return true;
    // Shift, Ctrl or Alt alone types nothing, and a key pressed with Alt is a menu's access key or
    // nobody's: neither becomes a character for the node, nor for the input line, which would take Alt
    // with a letter as the letter.
    const QString text = event->text();
    if (KeyCodes::ModifierOnly(code))
        return false;
    if (alt)
        return !text.isEmpty() && text.front().isPrint();
    // A character the node's character set cannot carry goes neither to the node nor into the input
    // line, where it would go out as "?": the status line says why.
    if (!ctrl && !text.isEmpty() && !NodeCarries(text)) {
        NodeLacksSay(text);
        return true;
    }
    int c = -1;
    // Without Ctrl the event's own text is used, as it follows the keyboard layout. Otherwise the
    // code and shift bits are translated, and -1 stands for a key without a character.
    if (!ctrl && text.size() == 1 && code != 10)
        c = text.at(0).unicode();
    else if (!MVal::KeyCodeToChar(shift, code, c))
        c = -1;
    if (c < 1)
        return watched == d->outBox && code == KeyCodes::Tab;  // Tab stays in the text area
    // Passing false leaves typing and Backspace to the line edit, which works at its caret and
    // replaces a selection. The key comes back here as 0 when PacketKey has used it up.
    PacketKey(c, false);
    if (c == 0)
        return true;
    // Outside split mode the character went to the node; the text area itself takes nothing.
    return watched != d->inBox;
}

// Text that reaches the input line without a key of its own (pasted, dropped) loses the characters the
// node's character set cannot carry, as typed ones are kept out, and the status line says so.
void PktForm::InBoxEdited(const QString& text)
{
    QLineEdit* in = d->inBox;
    const int caret = in->cursorPosition();
    QString lacking, lackingAfter;
    // The text is converted in two parts, split at the caret, so that the new caret position is
    // simply the length of the first part. If the caret stood at 5 and one character before it was
    // dropped, it ends up at 4.
    const QString before = MPacket::NodeText(text.left(caret), &lacking);
    const QString after = MPacket::NodeText(text.mid(caret), &lackingAfter);
    // Text that needs no correction is left alone, because setText would throw away the line
    // edit's undo history.
    if (lacking.isEmpty() && lackingAfter.isEmpty())
        return;
    in->setText(before + after);
    in->setCursorPosition(int(before.size()));
    NodeLacksSay(lacking.isEmpty() ? lackingAfter : lacking);
}

void PktForm::NodeLacksSay(const QString& character)
{
    SetFadeMessage(MPacket::NodeLacksText(character));
}

// The common entrance for keys, pointer, status panels and memory buttons. True ends the event
// here; what breaks out of the switch goes on to the widget it was meant for.
bool PktForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == this || watched == d->outBox || watched == d->inBox)
            return KeyEvent(watched, static_cast<QKeyEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (watched == d->outBox) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The point, button and modifiers must be stored first, because the pick and click
            // functions read them from there and take no arguments. In a double click Qt also
            // sends releases, so PointerClick runs as well as PointerDoubleClick.
            PointerSet(mouse->position().toPoint(), mouse->button(), mouse->modifiers());
            if (mouse->button() == Qt::RightButton)
                PopupMenuShow();
            else
                PointerClick();
            return true;
        }
        // The panels are told apart by their object names. A click on "Scrolled" is turned into
        // the End key and takes the same path as the typed key.
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            int code = 0, shift = 0;
            if (label->objectName() == QLatin1String("Panel2"))
                CWPileupModeToggle();
            else if (label->objectName() == QLatin1String("Panel3"))
                CWKeyboardModeToggle();
            else if (label->objectName() == QLatin1String("Panel4"))
                code = KeyCodes::End;
            else if (label->objectName() == QLatin1String("Panel5"))
                code = KeyCodes::Pause;
            if (code != 0)
                PacketKeyDown(code, shift);
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == d->outBox) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            PointerSet(mouse->position().toPoint(), mouse->button(), mouse->modifiers());
            PointerDoubleClick();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (auto* button = qobject_cast<QToolButton*>(watched)) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Kept for the clicked signal, which comes at the release and does not carry
            // modifiers. The right button raises no clicked signal, so it is served here directly.
            d->memoryModifiers = mouse->modifiers();
            if (mouse->button() == Qt::RightButton) {
                // The text before the number, "MemoryButton", is 12 characters long, so
                // "MemoryButton10" gives slot 10. Renaming the buttons would break this.
                const int slot = button->objectName().mid(12).toInt();
                MemoryPress(slot, Qt::RightButton, mouse->modifiers());
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
        // In split mode the text area never keeps the keyboard: focus it gets by a click goes
        // straight on to the input line. During set-up InitializeBegin places the focus itself.
        if (!d->initializing && watched == d->outBox && Info().bPacketSplit)
            d->inBox->setFocus();
        break;
    case QEvent::Wheel:
        if (watched == d->outBox) {
            // A usual wheel step is 120 units and moves three rows; turning up gives positive
            // steps and lowers the value, so 100 becomes 97, but not below the minimum. Movements
            // under 120 units give 0 steps and are ignored.
            const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
            if (steps != 0 && d->screen.VScrollOn())
                d->screen.VScrollChanged(std::max(d->screen.VScrollValue() - 3 * steps, d->screen.VScrollMinimum()));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- pointer ---------------------------------------------------------------------------------------------

void PktForm::PointerSet(const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    d->pointer = at;
    d->pointerButton = button;
    d->pointerModifiers = modifiers;
}

namespace {
// The 1-based character of a drawn row under x: the first whose end reaches x, else 1.
int PositionAt(const QFontMetrics& metrics, const QString& drawn, int x)
{
    // Each beginning of the text is measured as a whole, so the result matches the drawn text.
    // With 8-pixel characters x = 20 gives 3, whose end lies at 24. A result of 0 means that x is
    // beyond the text; the callers then use position 1.
    for (int i = 1; i <= drawn.size(); ++i)
        if (metrics.horizontalAdvance(drawn.left(i)) >= x)
            return i;
    return 0;
}
}  // namespace

QString PktForm::PointerWordGet(QChar extra)
{
    // Rows count from 1: y = 40 with 16-pixel lines is row 3.
    const int row = d->pointer.y() / d->lineHeight + 1;
    const QString line = d->screen.RowLine(row);
    const int offset = d->screen.Offset();
    // Only the text from the offset on is drawn, so that part is measured and the offset added
    // back: offset 35 and character 3 make position 38 of the line. The pick gets only the line
    // and position here; its other fields keep their earlier values.
    const int i = PositionAt(d->metrics, line.mid(offset), d->pointer.x());
    d->pick.line = line;
    d->pick.position = i > 0 ? offset + i : 1;
    return PktPicks::WordAt(line, d->pick.position, extra);
}

// True means only that there was a line under the pointer, not that a call or frequency was found,
// so callers must look at the fields of the pick. On an empty row the old pick is cleared and a
// beep given.
bool PktForm::PointerInfoPick()
{
    const int row = d->pointer.y() / d->lineHeight + 1;
    const QString line = d->screen.RowLine(row);
    if (line.isEmpty()) {
        d->pick = PktPick();
        Beep();
        return false;
    }
    const int offset = d->screen.Offset();
    const int i = PositionAt(d->metrics, line.mid(offset), d->pointer.x());
    d->pick = PktPicks::Pick(line, i > 0 ? offset + i : 1, d->screen.Sink().SpotParse, !Info().sRotorType.isEmpty());
    return true;
}

const PktPick& PktForm::LastPick() const
{
    return d->pick;
}

// Left button only: Ctrl turns the rotor to the word, Shift starts a log entry, and a plain click
// shows the call in the open information windows. Alt, or Ctrl with Shift, does nothing.
void PktForm::PointerClick()
{
    if (d->pointerButton != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers m = d->pointerModifiers;
    const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
    if (alt || (ctrl && shift))
        return;
    if (ctrl) {
        const QString word = PointerWordGet(QLatin1Char('.'));
        if (word.isEmpty())
            Beep();
        else
            RotorPort::Current().RotorRotate(word);
        return;
    }
    if (shift) {
        // The call must come from the word under the pointer itself; one found elsewhere in the
        // line is not enough to start a log entry. The current call is set even when no log window
        // is open.
        if (PointerInfoPick() && d->pick.callFromWord) {
            Tavo::Get().sHimCall = d->pick.call;
            if (LogForm* log = LogForm::Loaded())
                log->StartLogEntry(d->pick.call, d->pick.lFreqHz, d->pick.mode);
        } else {
            Beep();
        }
        return;
    }
    // The slash is passed as the extra character so that a portable call ending in "/P" can be
    // taken whole. A word that is not a callsign ends the click without a beep.
    const QString word = PointerWordGet(QLatin1Char('/'));
    QString call, portable;
    if (word.isEmpty() || !MVal::CallsignSplitPortable(word, false, call, portable))
        return;
    Tavo::State& flags = Tavo::Get();
    // The whole word is stored and shown, including a portable part; the parts split off above
    // serve only as a test.
    flags.sHimCall = word;
    WindowRegistry& windows = WindowRegistry::Current();
    const bool useCallbook = Info().bCallbookHeadings;
    if (flags.bQSOsWindowOpen && windows.oQSOsForm.DisplayInfo)
        windows.oQSOsForm.DisplayInfo(word, useCallbook);
    if (flags.bWorldMapWindowOpen && windows.oWorldMapForm.DisplayInfo)
        windows.oWorldMapForm.DisplayInfo(word, useCallbook);
}

void PktForm::PointerDoubleClick()
{
    if (d->pointerModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    if (!PointerInfoPick())
        return;
    // A frequency under the pointer comes first and sets the rig. Otherwise a call in the pick is
    // looked up, even if it was not the word clicked, unlike the Shift click.
    if (d->pick.freqFromWord)
        RigPort::Current().RigInfoSet(d->pick.lFreqHz, d->pick.mode, RigDebug());
    else if (!d->pick.call.isEmpty())
        MCallbook::CallbookLookupShow(d->pick.call);
    else
        Beep();
}

// --- memory bar ------------------------------------------------------------------------------------------

void PktForm::MemoryButtonsDisplayReset(bool localCall)
{
    // Rewrites caption, tooltip and place of each button from the stored memories, so it must run
    // after a change to a memory and after a font change.
    TavoInfo& info = Info();
    const QFontMetrics metrics(d->font);
    // At 96 dots per inch these are 45 and 21 pixels. A button is as wide as its text plus 8
    // pixels but not less than 45, and the next one starts where it ends.
    const int least = Twips::ToPixelsX(675);
    const int height = Twips::ToPixelsY(315);
    int left = 0;
    for (size_t n = 0; n < d->memoryButtons.size(); ++n) {
        QToolButton* button = d->memoryButtons[n];
        const int slot = int(n) + 1;
        switch (info.iRigRotorMemoryType(slot)) {
        case MRigRotorMemories::TypeRig:
            // The value is in Hz and shown in MHz with three decimals: 14025000 becomes "14.025".
            // A rotor memory shows its value with a degree sign, any other slot just its number.
            button->setText(QString::number(info.lRigRotorMemoryValue(slot) / 1e6, 'f', 3));
            button->setToolTip(info.sRigRotorMemoryTitle(slot));
            break;
        case MRigRotorMemories::TypeRotor:
            button->setText(QString::number(info.lRigRotorMemoryValue(slot)) + QChar(0xB0));
            button->setToolTip(info.sRigRotorMemoryTitle(slot));
            break;
        default:
            button->setText(QString::number(slot));
            button->setToolTip(QString());
        }
        button->setFont(d->font);
        const int width = std::max(metrics.horizontalAdvance(button->text()) + 8, least);
        button->setGeometry(left, 0, width, height);
        button->setVisible(true);
        left += width;
    }
    d->rigBar->setFixedHeight(height);
    // The rig panel is passed False, the value that on this side stops the call from being handed
    // on; with True on both sides the two windows could call each other without end.
    if (localCall && Tavo::Get().bRigPanelWindowOpen)
        if (RigPanel* panel = RigPanel::Loaded())
            panel->MemoryButtonsDisplayReset(false);
}

void PktForm::MemoryPress(int slot, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // A button name without a readable number gives slot 0, which ends here.
    if (slot < 1)
        return;
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (button == Qt::RightButton) {
        if (!plain)
            return;
        const int type = Info().iRigRotorMemoryType(slot);
        // Builds one menu line. Of the two recall lines only the one that fits the type of the
        // slot is enabled, so an empty slot offers neither.
        const auto line = [](const char* name, const char* caption, bool enabled) {
            Ui::MenuLine l;
            l.name = QLatin1String(name);
            l.caption = QLatin1String(caption);
            l.enabled = enabled;
            return l;
        };
        const QList<Ui::MenuLine> lines = {
            line("ReqMemoryToRig", "Memory -> Rig     (Click)", type == 1),
            line("ReqMemoryToRotor", "Memory -> Rotor (Click)", type == 2),
            line("ReqRigToMemory", "Rig -> Memory     (Ctrl+Click)", true),
            line("ReqMemoryEdit", "Edit Memory         (Alt+Click)", true),
            line("ReqMemoryClear", "Clear Memory", true),
            line("ReqMemoryBar", "-", true),
            line("ReqMemoryCancel", "Cancel", true),
            line("ReqMemoryHelp", "Help", true),
        };
        const std::optional<QString> chosen =
            Ui::Current().PopupMenu(QStringLiteral("ReqMemoryPopup"), lines, QCursor::pos(), this);
        // An empty answer means that nothing was chosen, and the slot stays as it is.
        if (chosen)
            MemoryPopupAction(slot, *chosen);
        return;
    }
    if (button != Qt::LeftButton || !Info().bPacketMemoriesEnabled)
        return;
    if (plain) {
        MRigRotorMemories::MemoryRecall(slot);
    } else if (modifiers == Qt::ControlModifier) {
        // Storing and editing change what a button shows, so the bar is refreshed, and the rig
        // panel's with it. A recall changes no memory and needs no refresh. The modifiers are
        // compared exactly, so Ctrl with Shift does none of these.
        MRigRotorMemories::MemoryStoreFromRig(slot);
        MemoryButtonsDisplayReset(true);
    } else if (modifiers == Qt::AltModifier) {
        MRigRotorMemories::MemoryEdit(slot, this);
        MemoryButtonsDisplayReset(true);
    }
    // The click may have moved the focus to the button; this gives the keyboard back to the input
    // line or the text area.
    FocusInput();
}

void PktForm::MemoryPopupAction(int slot, const QString& name)
{
    // Both lines lead to the same call, since MemoryRecall is given only the slot.
    // "ReqMemoryCancel" has no branch below and so does nothing.
    if (name == QLatin1String("ReqMemoryToRig") || name == QLatin1String("ReqMemoryToRotor")) {
        MRigRotorMemories::MemoryRecall(slot);
    } else if (name == QLatin1String("ReqRigToMemory")) {
        MRigRotorMemories::MemoryStoreFromRig(slot);
        MemoryButtonsDisplayReset(true);
    } else if (name == QLatin1String("ReqMemoryEdit")) {
        MRigRotorMemories::MemoryEdit(slot, this);
        MemoryButtonsDisplayReset(true);
    } else if (name == QLatin1String("ReqMemoryClear")) {
        MRigRotorMemories::MemoryClear(slot);
        MemoryButtonsDisplayReset(true);
    } else if (name == QLatin1String("ReqMemoryHelp")) {
        MHelp::HelpShowContext(250);
    }
}
