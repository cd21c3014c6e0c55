// The engine's text side: the four queues, stored messages, file sending, the control codes and the
// pump that hands characters on to the library or the keyer.
#include "core/MFiles.h"
#include "core/MMessages.h"
#include "core/MMsgBox.h"
#include "core/MTimer.h"
#include "cw/MCWSubs.h"
#include "cw/MCWSubsInternal.h"
#include "platform/KeysHeld.h"
#include "platform/RtError.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace MCWSubs {

using namespace Internal;

namespace {
constexpr int kLibraryAhead = 200;   // elements the pump lets the library hold
constexpr int kKeyerAhead = 20;      // characters the keyer may hold
constexpr int kFileAhead = 50;       // characters of the file kept waiting in queue 3
const QString kCRLF = QStringLiteral("\r\n");

bool IsControl(QChar c)
{
    return c.unicode() >= MMessages::kCodeFirst && c.unicode() <= MMessages::kCodeLast;
}

int ControlCode(QChar c)
{
    return IsControl(c) ? 200 + (c.unicode() - MMessages::kCodeFirst) : 0;
}

QLineEdit* InBox(QWidget* window)
{
    return window ? window->findChild<QLineEdit*>(QStringLiteral("InBox")) : nullptr;
}

// Appends to a queue, wrapping announcements so that they sound on the sidetone alone, two word gaps
// apart from what is sent around them, a little higher than the sending tone.
void QueueAppend(const QString& text, int queue)
{
    if (queue < 0 || queue > 4)
        return;
    QString prefix;
    QString suffix;
    if (queue == 2) {
        const bool keyed = *Settings().iCWPortNum != 0;
        prefix = (keyed ? QString(ControlChar(202)) : QString()) + QStringLiteral("  ") + ControlChar(203);
        suffix = QString(ControlChar(204)) + QStringLiteral("  ") + (keyed ? QString(ControlChar(200)) : QString());
    }
    M().queues[size_t(queue)] += prefix + text + suffix;
    if (queue == 2)
        M().announcements.push_back(prefix.size() + text.size() + suffix.size());
    CWQueuePump();
}

// Where a file named by queued or typed text may be: inside the data folder, never above it.
bool FileInDataFolder(const QString& name, QString& path)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.split(QRegularExpression(QStringLiteral("[/\\\\]"))).contains(QStringLiteral("..")))
        return false;
    const QString folder = CWLinks::Seams().DataFolder ? CWLinks::Seams().DataFolder() : QString();
    path = folder.isEmpty() ? name : folder + QLatin1Char('/') + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return true;
}

// Acts on a control code at the head of a queue. isCode False: the head is an ordinary character.
// consumed: characters taken off the head (0 when the code waits for the library, or when a repeat
// replaced the queue). The characters go before the code acts: a wait inside it lets the operator type on.
void ControlCodeHandle(int q, bool& isCode, int& consumed)
{
    QString& queue = M().queues[size_t(q)];
    isCode = true;
    consumed = 0;
    const int code = ControlCode(queue.at(0));
    if (code == 0 || code == 201) {
        isCode = false;
        return;
    }
    if (code == 206 && (q == 2 || q == 3)) {
        queue.remove(0, 1);  // nothing to repeat there: holding it would hold every later queue
        consumed = 1;
        return;
    }
    if (Lib(4) != 0)
        return;
    const CWSettings s = Settings();
    switch (code) {
    case 200:
    case 202:
        queue.remove(0, 1);
        consumed = 1;
        Lib(6, 0, code == 200 ? 1 : 0);
        break;
    case 203:
        queue.remove(0, 1);
        consumed = 1;
        if (!*s.bCWSidetoneEnable && !M().announceSoundFailed)
            Lib(7, 0, *s.iCWSidetoneDevice);
        Lib(8, 0, *s.iCWTone + 50);
        break;
    case 204:
        queue.remove(0, 1);
        consumed = 1;
        if (!*s.bCWSidetoneEnable)
            Lib(7, 0, 0);
        else
            Lib(8, 0, *s.iCWTone);
        break;
    case 205: {
        const int seconds = queue.size() > 1 ? queue.at(1).unicode() : 1;
        consumed = std::min<int>(2, int(queue.size()));
        queue.remove(0, consumed);
        MTimer::Pause(float(std::clamp(seconds, 1, 30)));
        break;
    }
    case 206:
        queue = M().lastMessage;
        break;
    case 207: {
        int end = 2;
        while (end < queue.size() && queue.at(end).unicode() > 32)
            ++end;
        QString name = queue.mid(2, end - 2);
        consumed = std::min<int>(end + 1, int(queue.size()));
        queue.remove(0, consumed);
        if (name.isEmpty())
            name = QStringLiteral("???");
        CWFileSend(nullptr, name);
        break;
    }
    default:
        queue.remove(0, 1);  // 201 is a letter; nothing else of the range means anything
        consumed = 1;
        break;
    }
}

// One item from the front of the input box: a character, or a whole "#" command. n: characters it used.
QString InputItem(const QString& text, int queue, QLineEdit* box, int& n)
{
    const QString upper = text.toUpper();
    n = 1;
    if (!text.startsWith(QLatin1Char('#')))
        return IsControl(text.at(0)) ? QString() : text.left(1);
    if (upper.startsWith(QLatin1String("#FILE "))) {
        const int space = text.indexOf(QLatin1Char(' '), 6);
        n = space < 0 ? int(text.size()) : space;
        return QString(ControlChar(207)) + QLatin1Char(' ') + text.mid(6, n - 6);
    }
    if (upper.startsWith(QLatin1String("#PAUSE "))) {
        const int space = text.indexOf(QLatin1Char(' '), 7);
        n = space < 0 ? int(text.size()) : space;
        bool ok = false;
        const double value = text.mid(6, n - 6).trimmed().toDouble(&ok);
        int seconds = ok ? int(std::nearbyint(value)) : 0;
        seconds = seconds <= 0 ? 1 : std::min(seconds, 30);
        return QString(ControlChar(205)) + QChar(char16_t(seconds));
    }
    if (upper.startsWith(QLatin1String("#REPEAT"))) {
        n = 0;
        if (CWPendingCount(queue) == 0) {
            box->setText(M().lastMessage);
            box->setCursorPosition(int(box->text().size()));
        }
        return {};
    }
    return QStringLiteral("#");
}

void TakeInput(QWidget* window, int queue)
{
    QLineEdit* box = InBox(window);
    if (!box || box->text().isEmpty())
        return;
    int n = 0;
    const QString item = InputItem(box->text(), queue, box, n);
    if (n > 0 && !box->text().isEmpty()) {
        const int caret = box->cursorPosition();
        box->setText(box->text().mid(n));
        box->setCursorPosition(std::max(0, caret - n));
        box->deselect();
    }
    if (!item.isEmpty())
        QueueAppend(item, queue);
}

// The keying type is the WinKeyer and it is not running: nothing handed to it would be sent.
bool KeyerStopped()
{
    const Keyer& k = WinKeyer();
    return WinKeyType() && k.Running && !k.Running();
}

bool InputBusy(int queue)
{
    const State& st = Get();
    if (WinKeyType()) {
        const Keyer& k = WinKeyer();
        return KeyerStopped() || CWPendingCount(queue) >= 2 || st.bPaused || st.bKeyDown ||
               (k.StatusXOff && k.StatusXOff()) || (k.PaddleBreakIn && k.PaddleBreakIn());
    }
    return CWPendingCount(queue) >= 5 || st.bPaused || st.bKeyDown;
}

// Without a CW port the library sounds the sidetone at most and keys nothing: said once, so that typed
// text does not vanish without a word. Announcements of spots (queue 2) may be meant for the sidetone
// alone and say nothing. The box comes up in the middle of the operator's typing: it stands once the
// send run is over, and what he types on while it stands reaches the window he types into after it.
void NoPortTell()
{
    Module& m = M();
    if (m.noPortTold || *Settings().iCWPortNum != 0)
        return;
    m.noPortTold = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            KeysHeld typed(QApplication::activeWindow(), KeysHeld::Blank::IsText);
            MMsgBox::ErrorMessageShow(QStringLiteral("No CW port is set, so nothing is keyed.\r\n"
                                                     "Use Options/CW Options and Port Select to set the port"),
                                      nullptr, QStringLiteral("Select CW Port"), 48);
        },
        Qt::QueuedConnection);
}

// Hands one ordinary character on; False when it must wait (the run then ends).
bool HandOn(int q)
{
    QString& queue = M().queues[size_t(q)];
    const QChar c = queue.at(0);
    const State& st = Get();
    if (WinKeyType() && q != 2) {
        const Keyer& k = WinKeyer();
        if (st.bKeyDown || st.bPaused || (k.PaddleBreakIn && k.PaddleBreakIn()) ||
            (k.FIFOCount && k.FIFOCount() >= kKeyerAhead) || (k.StatusXOff && k.StatusXOff()))
            return false;
        if (k.Send && !k.Send(c))
            return false;
    } else {
        if (st.bKeyDown || st.bPaused || Lib(4) > kLibraryAhead)
            return false;
        if (q != 2)
            NoPortTell();
        const QString elements = ElementString(c);
        for (int i = 0; i + 1 < elements.size(); i += 2)
            Lib(5, elements.at(i).unicode(), elements.at(i + 1).unicode());
    }
    queue.remove(0, 1);
    return true;
}

// Hands one queue on as far as it goes; False when it must wait (later queues wait with it).
bool QueueRun(int q)
{
    QString& queue = M().queues[size_t(q)];
    bool ran = true;
    while (ran && !queue.isEmpty()) {
        bool isCode = false;
        int consumed = 0;
        ControlCodeHandle(q, isCode, consumed);
        ran = isCode ? consumed > 0 : HandOn(q);
    }
    return ran;
}

// With PC keying the operator's text and the announcements share the library, whose keying an
// announcement turns off while it sounds: it starts only when nothing of the operator's is on its way
// (in his queues, his typing boxes or a file, or still being keyed), and once started it plays to its
// end, keying on again, before anything of his is handed on. So nothing he sends is keyed with keying off
// and no announcement is keyed, and an announcement holds his text back by its own length at most.
bool OperatorIdle()
{
    const Module& m = M();
    if (!m.queues[1].isEmpty() || !m.queues[3].isEmpty() || !m.queues[4].isEmpty() || !m.fileName.isEmpty())
        return false;
    for (const QPointer<QLineEdit>& box : m.inputBoxes)
        if (box && !box->text().isEmpty())
            return false;
    return !m.portOpen || Lib(4) == 0;
}

// Counts n characters of queue 2 as handed on, against the announcements they belong to.
void AnnouncementsTaken(qsizetype n)
{
    Module& m = M();
    while (n > 0 && !m.announcements.empty()) {
        qsizetype& left = m.announcements.front();
        const qsizetype taken = std::min(n, left);
        left -= taken;
        n -= taken;
        m.announcementUnderWay = left > 0;
        if (left == 0)
            m.announcements.pop_front();
    }
}

// Hands the announcements on (queue 2) as far as they go; False when one under way must wait (everything
// after it waits too). The library's word on them goes to the status line, not into a box (Lib).
bool AnnouncementsRun()
{
    Module& m = M();
    QString& queue = m.queues[2];
    const bool shared = !WinKeyType();
    m.announcing = true;
    bool ran = true;
    while (ran && !queue.isEmpty()) {
        if (shared && !m.announcementUnderWay && !OperatorIdle())
            break;  // the operator's text goes first; this waits for the line to be idle
        const qsizetype before = queue.size();
        bool isCode = false;
        int consumed = 0;
        ControlCodeHandle(2, isCode, consumed);
        ran = isCode ? consumed > 0 : HandOn(2);
        AnnouncementsTaken(before - queue.size());
    }
    m.announcing = false;
    return ran;
}
}  // namespace

void CWQueueText(const QString& text, int queue)
{
    QueueAppend(MMessages::ControlCodesStrip(text), queue);
}

void CWMessageSend(int number, int queue)
{
    using namespace MMessages;
    const QString expanded = MessageMacrosExpand(Settings().sCWMsgs(number),
                                                 MacroCWMessages | MacroMsg | MacroFile | MacroPause | MacroRepeat);
    M().lastMessage = expanded;
    if (!expanded.isEmpty())
        QueueAppend(expanded + kCRLF, queue);
}

void CWMessageToInBox(QWidget* window, int number)
{
    using namespace MMessages;
    const QString expanded = MessageMacrosExpand(Settings().sCWMsgs(number), MacroCWMessages | MacroMsg);
    M().lastMessage = expanded;
    QLineEdit* box = InBox(window);
    if (expanded.isEmpty() || !box)
        return;
    box->setText(box->text() + expanded);
    box->setCursorPosition(int(box->text().size()));
}

bool CWFileSend(QWidget* dialogOwner, const QString& fileName)
{
    const CWSettings s = Settings();
    Module& m = M();
    const QString start = QStringLiteral("CW Start");
    if (*s.iCWPortNum == 0 && !*s.bCWSidetoneEnable) {
        MMsgBox::ErrorMessageShow(
            QStringLiteral("To send a file a CW port must be selected or the CW sidetone must be enabled"), nullptr,
            QStringLiteral("CW Send File"), 48);
        return false;
    }
    if (!m.fileName.isEmpty()) {
        if (Ui::MsgBox(QStringLiteral("CW file already in progress, stop it?"), Ui::YesNo | Ui::Question,
                       QStringLiteral("Send CW File")) != Ui::Yes)
            return false;
        CWStop();
    }
    QString name = fileName.trimmed();
    QString text;
    if (name.isEmpty()) {
        QFile file;
        const QString folder = CWLinks::Seams().DataFolder ? CWLinks::Seams().DataFolder() : QString();
        if (!MFiles::FileDialogOpen(MFiles::FlagRead, folder, name, QStringLiteral("All Files (*.*)|*.*"), &file,
                                    dialogOwner, QStringLiteral("File to Send as CW")))
            return false;
        text = TextFile::Decode(file.readAll());
    } else {
        QString path;
        RtError error = RtError::Make(75);
        if (!FileInDataFolder(name, path) || !TextFile::ReadText(path, text, &error)) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't send file '") + name + QStringLiteral("' as CW"), error,
                                      start);
            return false;
        }
    }
    m.fileName = MFiles::FileNameOnly(name, false);
    m.fileLines = TextFile::SplitLines(text);
    return CWFileRead();
}

bool CWFileRead()
{
    Module& m = M();
    try {
        while (m.queues[3].size() < kFileAhead && !m.fileName.isEmpty()) {
            if (m.fileLines.isEmpty()) {
                CWFileClose();
                break;
            }
            const QString line = MMessages::MessageMacrosExpand(m.fileLines.takeFirst(), MMessages::MacroCWMessages);
            QueueAppend(line + kCRLF, 3);
        }
    } catch (const RtException& e) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't read file ") + m.fileName, e.Error(),
                                  QStringLiteral("Send CW File"));
        CWFileClose();
        return false;
    }
    return true;
}

void CWFileClose()
{
    M().fileName.clear();
    M().fileLines.clear();
}

void CWQueuePump()
{
    Module& m = M();
    if (m.pumpBusy)
        return;
    m.pumpBusy = true;
    const bool empty = std::all_of(m.queues.begin() + 1, m.queues.end(), [](const QString& q) { return q.isEmpty(); });
    if (empty) {
        if (m.portOpen && Lib(4) == 0 && Lib(9) != 0)
            Lib(11);
        m.pumpBusy = false;
        return;
    }
    // With PC keying an announcement under way ends before anything else is handed on.
    if (!WinKeyType() && m.announcementUnderWay && !AnnouncementsRun()) {
        m.pumpBusy = false;
        return;
    }
    const bool keyerStopped = KeyerStopped();
    for (int q = 1; q <= 4; ++q) {
        if (keyerStopped && q != 2)
            continue;  // waits for the keyer; the announcements need none
        if (!(q == 2 ? AnnouncementsRun() : QueueRun(q))) {
            m.pumpBusy = false;
            return;
        }
    }
    m.pumpBusy = false;
}

int CWPendingCount(int queue)
{
    const int queued = queue >= 0 && queue <= 4 ? int(M().queues[size_t(queue)].size()) : 0;
    if (WinKeyType())
        return queued + (WinKeyer().FIFOCount ? WinKeyer().FIFOCount() : 0);
    return queued + (M().portOpen ? Lib(4) : 0);
}

void CWTimerTick(QWidget* window, int queue, bool showCaption, bool takeInput)
{
    Module& m = M();
    if (queue >= 0 && queue <= 4)
        m.inputBoxes[size_t(queue)] = takeInput ? InBox(window) : nullptr;
    if (!m.fileName.isEmpty())
        CWFileRead();
    if (takeInput && !InputBusy(queue))
        TakeInput(window, queue);
    CWQueuePump();
    const Keyer& k = WinKeyer();
    if (WinKeyType() && k.Running && k.Running() && k.TimerTick) {
        const int speed = k.TimerTick();
        if (speed > 0 && speed != Get().iCurrentSpeed) {
            Get().iCurrentSpeed = speed;
            int applied = speed;
            CWSpeedSet(applied, *Settings().iCWWeight);
        }
    }
    if (showCaption && window)
        window->setWindowTitle(Caption());
}

QString Caption()
{
    QString caption = QLatin1Char(' ') + QString::number(Get().iCurrentSpeed) + QStringLiteral(" WPM");
    if (Get().bKeyDown)
        caption += QStringLiteral(" - Key Down");
    if (Get().bPaused)
        caption += QStringLiteral(" - Paused");
    if (!M().fileName.isEmpty())
        caption += QStringLiteral(" - File: ") + MFiles::FileNameOnly(M().fileName, false);
    return caption;
}

namespace {
// Past the element's own ticks: the clock's thread may be a little late.
constexpr int kElementEndMarginMs = 100;

// The port is to close under the text: the library's ring is emptied, but the element on the air ends as
// keyed, so that no mark is cut to a blip that reads as another character. An element is three ticks at
// most: the wait is bounded by them and lets no event in, so that nothing is handed on meanwhile (the
// stop that follows drops the rest).
void ElementOnAirEnd()
{
    const Module& m = M();
    if (!m.portOpen)
        return;
    Lib(3, 1);
    const QDeadlineTimer deadline(3 * m.tickMs + kElementEndMarginMs);
    while (Lib(4) > 0 && !deadline.hasExpired())
        QThread::msleep(1);
}
}  // namespace

namespace Internal {

bool Sending()
{
    if (KeyerStopped())
        return false;  // nothing goes out: what waits for the keyer waits for the open
    const Module& m = M();
    if (!m.queues[1].isEmpty() || !m.queues[3].isEmpty() || !m.queues[4].isEmpty() || !m.fileName.isEmpty())
        return true;
    if (WinKeyType()) {
        const Keyer& k = WinKeyer();
        return k.FIFOCount && k.FIFOCount() > 0;
    }
    return m.portOpen && Lib(4) > 0;
}

void SendingStopSaid()
{
    ElementOnAirEnd();
    CWStop();
    for (const QPointer<QLineEdit>& box : M().inputBoxes)
        if (box)
            box->clear();
    MMsgBox::ErrorMessageShow(QStringLiteral("CW sending stopped: the CW port was opened again with the new "
                                             "settings.\r\nThe text not yet sent was dropped"),
                              nullptr, QStringLiteral("CW Setup"), 48);
}

}  // namespace Internal

QString QueueText(int queue)
{
    return queue >= 0 && queue <= 4 ? M().queues[size_t(queue)] : QString();
}

QString CWFileName()
{
    return M().fileName;
}

QString LastMessage()
{
    return M().lastMessage;
}

}  // namespace MCWSubs
