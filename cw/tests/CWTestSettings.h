/*
 * Holds plain option values with test defaults and routes the CW code's global hooks to them. A
 * test owns one settings object and one recorder and installs both before the first engine call.
 * From then on the engine reads options through pointers into the first, while its library calls
 * land in the second. What the engine reports back through the links is kept in public fields, so
 * a test can change an option or read a result directly between calls.
 */
#pragma once
// The CW options of a test, the links pointing at them, and a stand-in library that notes every call
// and answers the backlog and clock queries as the real one would.

#include "core/FontInfo.h"
#include "cw/CWLibrary.h"
#include "cw/CWSettings.h"
#include "cw/MCWSubs.h"

#include <QStringList>
#include <array>
#include <tuple>
#include <vector>

class CWTestSettings {
public:
    QString sCWPort = QStringLiteral("COM3");
    int iCWPortNum = 3;
    int iCWPortType = 0;
    int iCWSpeed = 28;
    int iCWWeight = 50;
    int iCWTone = 700;
    bool bCWSidetoneEnable = true;
    int iCWSidetoneDevice = 4;
    bool bCWPTTEnable = true;
    int iCWPTTDelay = 2;
    int32_t lCWKBWindowTop = -1, lCWKBWindowLeft = 0, lCWKBWindowHeight = 0, lCWKBWindowWidth = 0;
    FontInfo oCWKBFont;
    QString sMyCallsign = QStringLiteral("K1ABC");
    int iWinKeyType = 0, iWinKeyPaddleType = 2, iWinKeySideTone = 5, iWinKeyPinout = 1;
    bool bWinKeyPaddleReverse = false, bWinKeyPaddleWatchdog = true, bWinKeyAutoSpace = false, bWinKeyCTSpace = false;
    int iWinKeyWeight = 50, iWinKeyExtension = 0, iWinKeyCompensation = 0, iWinKeyPTTLead = 0, iWinKeyPTTTail = 0;
    int iWinKeyMinWPM = 10;
    int iWinKeyMaxWPM = 35;
    int iWinKeyPotRange = 0;
    bool bWinKey2Key1Out = true, bWinKey2Key2Out = false, bWinKey2PTT = true, bWinKey2Sidetone = false;
    bool bWinKey2SidetonePaddleOnly = false;
    std::array<QString, 9> sCWMsgs;
    QString dataFolder;
    std::array<int32_t, 4> placed{};  // what the window asked to be placed at
    QStringList packetMenu;
    std::vector<bool> menuChecks;
    int configWrites = 0;
    QStringList conflictChecks;
    bool speakerPresent = true;  // what the speaker search answers

    // The view holds addresses, not copies, so an option changed after the call shows up in a view
    // taken earlier. This object must therefore outlive every view it hands out.
    CWSettings View()
    {
        CWSettings s;
        s.sCWPort = &sCWPort;
        s.iCWPortNum = &iCWPortNum;
        s.iCWPortType = &iCWPortType;
        s.iCWSpeed = &iCWSpeed;
        s.iCWWeight = &iCWWeight;
        s.iCWTone = &iCWTone;
        s.bCWSidetoneEnable = &bCWSidetoneEnable;
        s.iCWSidetoneDevice = &iCWSidetoneDevice;
        s.bCWPTTEnable = &bCWPTTEnable;
        s.iCWPTTDelay = &iCWPTTDelay;
        s.lCWKBWindowTop = &lCWKBWindowTop;
        s.lCWKBWindowLeft = &lCWKBWindowLeft;
        s.lCWKBWindowHeight = &lCWKBWindowHeight;
        s.lCWKBWindowWidth = &lCWKBWindowWidth;
        s.oCWKBFont = &oCWKBFont;
        s.sMyCallsign = &sMyCallsign;
        s.iWinKeyType = &iWinKeyType;
        s.iWinKeyPaddleType = &iWinKeyPaddleType;
        s.iWinKeySideTone = &iWinKeySideTone;
        s.iWinKeyPinout = &iWinKeyPinout;
        s.bWinKeyPaddleReverse = &bWinKeyPaddleReverse;
        s.bWinKeyPaddleWatchdog = &bWinKeyPaddleWatchdog;
        s.bWinKeyAutoSpace = &bWinKeyAutoSpace;
        s.bWinKeyCTSpace = &bWinKeyCTSpace;
        s.iWinKeyWeight = &iWinKeyWeight;
        s.iWinKeyExtension = &iWinKeyExtension;
        s.iWinKeyCompensation = &iWinKeyCompensation;
        s.iWinKeyPTTLead = &iWinKeyPTTLead;
        s.iWinKeyPTTTail = &iWinKeyPTTTail;
        s.iWinKeyMinWPM = &iWinKeyMinWPM;
        s.iWinKeyMaxWPM = &iWinKeyMaxWPM;
        s.iWinKeyPotRange = &iWinKeyPotRange;
        s.bWinKey2Key1Out = &bWinKey2Key1Out;
        s.bWinKey2Key2Out = &bWinKey2Key2Out;
        s.bWinKey2PTT = &bWinKey2PTT;
        s.bWinKey2Sidetone = &bWinKey2Sidetone;
        s.bWinKey2SidetonePaddleOnly = &bWinKey2SidetonePaddleOnly;
        // Messages 1 to 8 have their own slots. Any other index, such as 9 or -1, falls back to
        // slot 0, so the reference returned stays inside the array of nine.
        s.sCWMsgs = [this](int i) -> QString& { return sCWMsgs[size_t(i >= 1 && i <= 8 ? i : 0)]; };
        // The error text is cleared first, so 0 with no error means that no port is wanted, while
        // 0 with a text means the name was refused. Case and outer blanks do not matter: " com3 "
        // gives 3.
        s.ConfigCWPort = [](const QString& port, QString& error) {
            error.clear();
            const QString p = port.trimmed().toUpper();
            if (p.isEmpty() || p == QLatin1String("NONE") || p == QLatin1String("0"))
                return 0;
            if (p.startsWith(QLatin1String("COM")))
                return p.mid(3).toInt();
            // Parallel ports are told from serial ones by sign, so LPT2 gives -2. LPT3 falls
            // through to the error.
            if (p == QLatin1String("LPT1") || p == QLatin1String("LPT2"))
                return -p.mid(3).toInt();
            error = QStringLiteral("Bad CW port '") + p + QStringLiteral("'.");
            return 0;
        };
        s.ConfigWrite = [this] { ++configWrites; };
        return s;
    }

    // The links capture this object, so they must be cleared before it is destroyed; the fixtures
    // do that in TearDown.
    void Install()
    {
        CWLinks::Links& links = CWLinks::Seams();
        // Starting from an empty set drops links left by an earlier test, including any that are
        // not set again below.
        links = {};
        links.Settings = [this] { return View(); };
        // Kind and number are joined into one string, so a check of "CW" on port 3 is noted as
        // "CW3".
        links.PortConflictCheck = [this](const QString& kind, int n) {
            conflictChecks << kind + QString::number(n);
            return true;
        };
        links.FormSetup = [this](QWidget*, int32_t top, int32_t left, int32_t height, int32_t width) {
            placed = {top, left, height, width};
        };
        links.PacketMessageMenuSet = [this](int index, const QString& text) {
            packetMenu << QString::number(index) + ":" + text;
        };
        links.KeyboardMenuCheck = [this](bool checked) { menuChecks.push_back(checked); };
        links.DataFolder = [this] { return dataFolder; };
        links.SpeakerPresent = [this] { return speakerPresent; };
    }
};

// The library's stand-in: every call noted; backlog and clock kept as the library keeps them, so that
// a test can also set the backlog to see what the pump does with it.
class CWRecorder {
public:
    using Call = std::tuple<int, int, int>;
    std::vector<Call> calls;
    int backlog = 0;
    int clockId = 0;
    int openStatus = 0;
    bool noteQueries = false;  // codes 4 and 9 are many; noted only when asked

    // The lambda captures this recorder, which is why the destructor takes it out again. The
    // backlog does not shrink with time: it falls only through codes 1 to 3 or when a test lowers
    // it, so a test decides when elements count as sent.
    void Install()
    {
        CWLibrary::Replace([this](int32_t code, int32_t a, int32_t b) -> int16_t {
            if ((code != 4 && code != 9) || noteQueries)
                calls.emplace_back(code, a, b);
            switch (code) {
            // Codes 1 and 2 clear both backlog and clock, whereas code 3 empties the backlog and
            // leaves the clock running. Only code 1 answers with openStatus, which lets a test
            // make the open fail.
            case 1: backlog = 0; clockId = 0; return int16_t(openStatus);
            case 2: backlog = 0; clockId = 0; return 0;
            case 3: backlog = 0; return 0;
            case 4: return int16_t(backlog);
            // One queued element adds one to the backlog whatever its length. The clock id is set
            // only if it was 0, so an id chosen by a test, such as 7, survives.
            case 5: ++backlog; if (!clockId) clockId = 1; return 0;
            case 9: return int16_t(clockId);
            case 10: clockId = 1; return 0;
            case 11: clockId = 0; return 0;
            default: return 0;
            }
        });
    }
    ~CWRecorder() { CWLibrary::Replace({}); }
    // Hands over the notes and leaves the list empty, so the next check sees only later calls.
    // Backlog and clock are untouched.
    std::vector<Call> Take() { return std::exchange(calls, {}); }
    // Only the queued elements, as (key, length).
    std::vector<std::pair<int, int>> Elements() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& [code, a, b] : calls)
            if (code == 5)
                out.emplace_back(a, b);
        return out;
    }
};
