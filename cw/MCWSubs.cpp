// The engine's port side: binding the library, opening and closing the CW port, the Morse table and the
// element strings, the speed and its tick, tune, pause and stop.
#include "cw/MCWSubs.h"

#include "core/MMsgBox.h"
#include "core/MPrompt.h"
#include "core/MSysVer.h"
#include "core/MVal.h"
#include "cw/CWLibrary.h"
#include "cw/MCWSubsInternal.h"
#include "cw/WinKeyForm.h"
#include "platform/LibraryHooks.h"
#include "platform/RtError.h"

#include <algorithm>
#include <optional>

namespace MCWSubs {

namespace Internal {

Module& M()
{
    static Module module;
    return module;
}

// Without the link every pointer in the result is null. The functions here dereference the members
// they need unchecked, so the link must be filled before they run.
CWSettings Settings()
{
    return CWLinks::Seams().Settings ? CWLinks::Seams().Settings() : CWSettings{};
}

namespace {
// Follows the library's sidetone as the calls choose and open it: which device it uses, and for whom the
// element that opens it was handed on.
void SidetoneFollow(int code, int b)
{
    Module& m = M();
    switch (code) {
    case 1:
    case 2:  // the port's open and close close the sidetone
        m.sidetoneDevice = 0;
        m.sidetoneOpenPending = false;
        m.sidetoneForAnnouncement = false;
        break;
    case 7: {
        // Devices 2 and 1 are followed as one, so changing between them does not count as a new
        // device.
        const int device = b == 2 ? 1 : b;
        // Choosing the same device again changes nothing. A new device other than 0 marks an open
        // as pending, and the next code 5 settles whether an announcement caused it.
        if (device != m.sidetoneDevice) {
            m.sidetoneDevice = device;
            m.sidetoneOpenPending = device != 0;
        }
        break;
    }
    case 5:
        if (m.sidetoneOpenPending) {
            m.sidetoneOpenPending = false;
            m.sidetoneForAnnouncement = m.announcing;
        }
        break;
    default:
        break;
    }
}
}  // namespace

// Every call of the library passes here. A call made while announcements are handed on, or while the
// sidetone that an announcement opened is in use, is made for received text: what the library says in it
// (a sound device that would not open, said whenever its open comes back) goes to the status line, and
// announcements stop selecting a sidetone that failed for them.
int16_t Lib(int code, int a, int b)
{
    // Followed before the call is made, so that a code 5 which opens the sidetone for an
    // announcement already runs inside the received-text scope below.
    SidetoneFollow(code, b);
    Module& m = M();
    std::optional<LibraryHooks::ReceivedTextScope> received;
    if (m.announcing || m.sidetoneForAnnouncement)
        received.emplace();
    const int16_t status = CWLibrary::CWFunc(code, a, b);
    // The flag stays set until the next successful CWPortOpen, or Reset, clears it.
    if (received && received->MessageCame())
        M().announceSoundFailed = true;
    return status;
}

bool WinKeyType()
{
    return *Settings().iCWPortType == 1;
}

// Queue 2's announcements always sound on the library's sidetone, so both keying types set it.
void SidetoneCodes()
{
    const CWSettings s = Settings();
    if (*s.bCWSidetoneEnable) {
        Lib(7, 0, *s.iCWSidetoneDevice);
        Lib(8, 0, *s.iCWTone);
    } else {
        Lib(7, 0, 0);
    }
}

}  // namespace Internal

using namespace Internal;

namespace {
// An element string is a run of character pairs: one of these two key states, then its length in
// ticks.
constexpr int kKeyDown = 0;
constexpr int kKeyUp = 128;
constexpr int kDefaultSpeed = 28;

struct Morse {
    char16_t c;
    const char* pattern;
};

// The table in its fixed order; lower-case letters have entries of their own with the same patterns.
const Morse kLetters[] = {
    {u'a', ".-"},   {u'b', "-..."}, {u'c', "-.-."}, {u'd', "-.."},  {u'e', "."},    {u'f', "..-."},
    {u'g', "--."},  {u'h', "...."}, {u'i', ".."},   {u'j', ".---"}, {u'k', "-.-"},  {u'l', ".-.."},
    {u'm', "--"},   {u'n', "-."},   {u'o', "---"},  {u'p', ".--."}, {u'q', "--.-"}, {u'r', ".-."},
    {u's', "..."},  {u't', "-"},    {u'u', "..-"},  {u'v', "...-"}, {u'w', ".--"},  {u'x', "-..-"},
    {u'y', "-.--"}, {u'z', "--.."},
};
const Morse kOthers[] = {
    {u'1', ".----"},   {u'2', "..---"},   {u'3', "...--"},   {u'4', "....-"},   {u'5', "....."},
    {u'6', "-...."},   {u'7', "--..."},   {u'8', "---.."},   {u'9', "----."},   {u'0', "-----"},
    {u',', "--..--"},  {u'.', ".-.-.-"},  {u'/', "-..-."},   {u'?', "..--.."},  {u'(', "-.--."},
    {u')', "-.--.-"},  {u'$', "...-..-"}, {u'-', "-....-"},  {u'"', ".-..-."},  {u':', "---..."},
    {u';', "-.-.-."},  {u'\'', ".----."}, {u'_', "..--.-"},  {u'@', ".--.-."},  {u' ', " "},
    {u'=', "-...-"},   {u'+', ".-.-."},   {u'!', "...-."},   {u'~', "........"}, {u'%', ".-..."},
    {u'^', "...-.-"},  {193, ".--.-"},    {225, ".--.-"},    {196, ".-.-"},     {228, ".-.-"},
    {197, ".--.-"},    {229, ".--.-"},    {201, "..-.."},    {233, "..-.."},    {209, "--.--"},
    {241, "--.--"},    {214, "---."},     {246, "---."},     {220, "..--"},     {252, "..--"},
};

// Key down is character 0, so these strings contain NULs: take their length from size(), never
// from a terminator.
void Append(QString& elements, int key, int ticks)
{
    elements += QChar(char16_t(key));
    elements += QChar(char16_t(ticks));
}

// The letter a, ".-", becomes down 1, up 1, down 3, up 1 and a closing up 2: 8 ticks, the last 3
// of them silent. The space's pattern adds 1 + 2 = 3 silent ticks.
QString ElementsOfPattern(const char* pattern)
{
    QString elements;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '.') {
            Append(elements, kKeyDown, 1);
            Append(elements, kKeyUp, 1);
        } else if (*p == '-') {
            Append(elements, kKeyDown, 3);
            Append(elements, kKeyUp, 1);
        } else {
            Append(elements, kKeyUp, 1);
        }
    }
    Append(elements, kKeyUp, 2);
    return elements;
}

void ElementStringsBuild()
{
    Module& m = M();
    // Cleared first, so a character without a table entry has an empty string and not an old one.
    for (QString& e : m.elements)
        e.clear();
    for (const Morse& letter : kLetters) {
        m.elements[letter.c] = ElementsOfPattern(letter.pattern);
        // ASCII capitals lie 32 below the small letters: a is 97, A is 65.
        m.elements[letter.c - 32] = ElementsOfPattern(letter.pattern);
    }
    for (const Morse& other : kOthers)
        m.elements[other.c] = ElementsOfPattern(other.pattern);
}

// Windows codes 1 to 3 count as legacy. The answer decides whether CWPortOpen accepts a negative
// port number and what MorseTableInit puts into ntFlag.
bool LegacyWindows()
{
    int code = 0;
    QString name;
    bool is64 = false;
    MSysVer::WindowsVersionGet(code, name, is64);
    return code >= 1 && code <= 3;
}

// Status 5 reads "Status = 5, device in use."; a status not listed shows its number alone.
QString OpenFailureText(const QString& port, int status)
{
    QString reason;
    switch (status) {
    case 2: reason = QStringLiteral(", device not found"); break;
    case 5: reason = QStringLiteral(", device in use"); break;
    case 12: reason = QStringLiteral(", invalid access"); break;
    case 32: reason = QStringLiteral(", sharing violation"); break;
    default: break;
    }
    return QStringLiteral("Can't initialize CW port ") + port + QStringLiteral(".\r\n\r\nStatus = ") +
           QString::number(status) + reason + QStringLiteral(".\r\n\r\nUse Options/CW Port Select to change port.");
}
}  // namespace

namespace {
// The engine's view of the WinKeyer driver; tests put their own in its place.
Keyer WinKeyFormKeyer()
{
    Keyer k;
    // The form is looked up at each call, so building this table does not touch it.
    auto form = [] () -> WinKeyForm& { return WinKeyForm::Instance(); };
    k.PortOpen = [form] { form().WKPortOpen(); };
    k.PortClose = [form] { form().WKPortClose(); };
    k.SetSpeed = [form](int wpm) { form().WKSetSpeed(wpm); };
    k.Pause = [form](bool pause) { form().WKPause(pause); };
    k.KeyDown = [form](bool down) { form().WKKeyDown(down); };
    k.ClearBuffer = [form] { form().WKClearBuffer(); };
    k.SettingsLoad = [form] { form().WKDefaultsLoad(); };
    k.Send = [form](QChar c) { return form().WKSend(QString(c)); };
    k.TimerTick = [form] {
        // The driver hands the speed back through its argument; 0 is returned if it leaves that
        // alone.
        int speed = 0;
        form().WKTimerTick(speed);
        return speed;
    };
    k.Running = [form] { return form().bKeyerRunning; };
    k.FIFOCount = [form] { return form().iFIFOCount; };
    k.StatusXOff = [form] { return form().bStatusXOff; };
    k.PaddleBreakIn = [form] { return form().bPaddleBreakIn; };
    return k;
}
}  // namespace

State& Get()
{
    static State state;
    return state;
}

// Only forgets the state and puts the real keyer back. It makes no call to the library or the
// driver, so an open port has to be closed beforehand.
void Reset()
{
    Get() = State{};
    M() = Module{};
    WinKeyer() = WinKeyFormKeyer();
}

// Returned by reference so that entries can be exchanged. An entry may be empty, which is why
// callers test it before the call.
Keyer& WinKeyer()
{
    static Keyer keyer = WinKeyFormKeyer();
    return keyer;
}

// Does its work once; later calls return at the ready test, so reopening the port keeps the speed
// in use instead of going back to the stored one.
bool MorseTableInit()
{
    Module& m = M();
    if (m.ready)
        return true;
    m.portOpen = false;
    Get().bKeyDown = false;
    Get().bPaused = false;
    m.lptWarned = false;
    m.fileName.clear();
    m.fileLines.clear();
    m.ntFlag = !LegacyWindows();
    ElementStringsBuild();
    const int speed = *Settings().iCWSpeed;
    Get().iCurrentSpeed = speed >= 1 && speed <= 99 ? speed : kDefaultSpeed;
    m.ready = true;
    return true;
}

// Before MorseTableInit has run, each call builds the table afresh, as ready stays unset. Codes
// above 256 give an empty string without a lookup.
QString ElementString(QChar c)
{
    if (!M().ready)
        ElementStringsBuild();
    const char16_t code = c.unicode();
    return code <= 256 ? M().elements[code] : QString();
}

int TickLength()
{
    return M().tickMs;
}

bool PortOpenFlag()
{
    return M().portOpen;
}

// The checks come first: if one of them refuses, a port that is already open stays open and goes
// on sending. Past them the old port is closed, so a failed open leaves none.
bool CWPortOpen()
{
    MorseTableInit();
    Module& m = M();
    const CWSettings s = Settings();
    const int port = *s.iCWPortNum;
    if (port < 0 && !LegacyWindows()) {
        if (!m.lptWarned) {
            MMsgBox::ErrorMessageShow(
                QStringLiteral("LPT ports for CW are not supported for Windows NT or later Windows versions\r\n"
                               "Use the Options/CW Options and Port Select to change the port"),
                nullptr, QStringLiteral("Select CW Port"), 48);
            m.lptWarned = true;
        }
        return false;
    }
    if (CWLinks::Seams().PortConflictCheck && !CWLinks::Seams().PortConflictCheck(QStringLiteral("CW"), port))
        return false;
    // Has to come before CWPortClose, which empties the queues through CWStop.
    if (m.portOpen && Sending())
        SendingStopSaid();
    CWPortClose();
    const int winKey = *s.iCWPortType == 1;
    // With a WinKeyer the library is opened on port 0, and the driver opens its own port below.
    const int status = Lib(1, 0, *s.iCWPortType == 0 ? port : 0);
    if (status != 0) {
        MMsgBox::ErrorMessageShow(OpenFailureText(*s.sCWPort, status), nullptr, QStringLiteral("CW Setup"), 48);
        return false;
    }
    // Set before the calls below because CWSpeedSet passes the tick to the library only while this
    // flag is true.
    m.portOpen = true;
    m.announceSoundFailed = false;  // the open closed the sidetone: it is selected afresh below
    m.noPortTold = false;
    Lib(12, m.ntFlag ? 1 : 0);
    if (winKey) {
        if (WinKeyer().PortOpen)
            WinKeyer().PortOpen();
    } else {
        Lib(6, 0, 1);
        if (*s.bCWPTTEnable)
            Lib(14, 1, *s.iCWPTTDelay);
        else
            Lib(14, 0, 0);
        Lib(3);
    }
    SidetoneCodes();
    // A copy, so the WinKeyer limits do not change the speed in use here: with 50 in use and a
    // maximum of 40 the keyer gets 40 and iCurrentSpeed stays 50.
    int speed = Get().iCurrentSpeed;
    CWSpeedSet(speed, *s.iCWWeight);
    return true;
}

// CWStop must run while portOpen is still true, or it would skip its library calls. The WinKeyer
// is closed even if the library's port was not open.
void CWPortClose()
{
    CWStop();
    Module& m = M();
    if (m.portOpen) {
        Lib(2);
        m.portOpen = false;
    }
    if (WinKeyType() && WinKeyer().PortClose)
        WinKeyer().PortClose();
}

// Works with the port closed too: queues, file and announcements are dropped and only the library
// calls are left out.
void CWStop()
{
    Module& m = M();
    CWFileClose();
    for (QString& q : m.queues)
        q.clear();
    m.announcements.clear();
    m.announcementUnderWay = false;
    if (m.portOpen) {
        Lib(3);
        Get().bKeyDown = false;
        Lib(6, 0, *Settings().iCWPortNum != 0 ? 1 : 0);
        SidetoneCodes();
    }
    // Characters already handed to the keyer are no longer in the queues, so its own buffer is
    // emptied as well.
    if (WinKeyType() && WinKeyer().ClearBuffer)
        WinKeyer().ClearBuffer();
    // Stop also ends a tune and a pause, so text typed afterwards is not held back.
    CWKeyDown(false);
    CWPause(false);
}

void CWKeyDown(bool down)
{
    if (M().portOpen) {
        Lib(11);
        Lib(13, down ? 1 : 0);
    }
    if (WinKeyType() && WinKeyer().KeyDown)
        WinKeyer().KeyDown(down);
    Get().bKeyDown = down;
}

void CWPause(bool pause)
{
    if (WinKeyType() && WinKeyer().Pause)
        WinKeyer().Pause(pause);
    Get().bPaused = pause;
}

// Speed is in and out: with a WinKeyer the caller's variable is brought within the keyer's limits,
// and the minimum wins if the two cross. On False the tick keeps its former length.
bool CWSpeedSet(int& speed, int)
{
    const CWSettings s = Settings();
    if (WinKeyType())
        speed = std::max(std::min(speed, *s.iWinKeyMaxWPM), *s.iWinKeyMinWPM);
    // No speed divides 1200 into no tick; the library would not run its clock on it either.
    if (speed <= 0 || speed > 1200)
        return false;
    Module& m = M();
    // Whole milliseconds, rounded down: 28 gives 42, and 1200 gives 1.
    m.tickMs = 1200 / speed;
    ElementStringsBuild();
    if (m.portOpen) {
        Lib(11);
        Lib(10, 0, m.tickMs);
    }
    if (WinKeyType() && WinKeyer().SetSpeed)
        WinKeyer().SetSpeed(speed);
    return true;
}

// The limits are tested before the step. With steps of 2, 48 goes up to 50 but 49 stays, and 4
// goes down to 2 but 3 stays. As speed refers to the state itself, WinKeyer limits are written
// back to it.
void CWSpeedStep(int step)
{
    int& speed = Get().iCurrentSpeed;
    if ((step > 0 && speed <= 48) || (step <= 0 && speed >= 4))
        speed += step;
    CWSpeedSet(speed, *Settings().iCWWeight);
}

void CWSpeedSaved(int speed)
{
    // Refused before anything is stored, so a bad value leaves the speed in use alone.
    if (speed <= 0 || speed > 1200)
        return;
    Get().iCurrentSpeed = speed;
    CWSpeedSet(Get().iCurrentSpeed, *Settings().iCWWeight);
}

// Does nothing unless the WinKeyer is the chosen type and is running. Setting the speed again also
// applies changed minimum and maximum limits to it.
void WinKeyerOptionsSaved()
{
    const Keyer& k = WinKeyer();
    if (!WinKeyType() || !k.Running || !k.Running() || !k.SettingsLoad)
        return;
    k.SettingsLoad();
    if (Get().iCurrentSpeed > 0)
        CWSpeedSet(Get().iCurrentSpeed, *Settings().iCWWeight);  // the load set the stored initial speed
}

// Cancel and a bad entry both return False with the speed unchanged. A valid entry may still be
// limited by the WinKeyer: 60 with a maximum of 40 is stored as 40.
bool CWSpeedPrompt(QWidget* owner)
{
    QString text = QString::number(Get().iCurrentSpeed);
    if (!MPrompt::PromptText(QStringLiteral("Set Speed"), QStringLiteral("Speed"), text, 10, 150, owner))
        return false;
    int speed = 0;
    if (!MVal::SpeedParse(text, speed)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Speed must be 1 - 99"), nullptr, QStringLiteral("Set CW Speed"), 48);
        return false;
    }
    Get().iCurrentSpeed = speed;
    CWSpeedSet(Get().iCurrentSpeed, *Settings().iCWWeight);
    return true;
}

// 0 means that no port is open, whatever speed is set.
int SpeedInUse()
{
    return M().portOpen ? Get().iCurrentSpeed : 0;
}

}  // namespace MCWSubs
