#pragma once
// What the CW code needs of the program around it. Tavo and the standalone CW keyboard program each keep
// the CW, keyboard and WinKey options under the same names in their own options object; CWSettings points
// at those members, and the links reach the parts of the program the CW code must not know: the port
// check, window placement, the cluster window's menus and the data folder. The open flags of the windows
// and the him call are the program-wide values of core/Tavo.h. app/ fills the links from
// Tavo's objects at start-up; the CW keyboard program fills them with its own.

#include <QString>
#include <cstdint>
#include <functional>

class FontInfo;
class QWidget;

struct CWSettings {
    // [CW]
    QString* sCWPort = nullptr;
    int* iCWPortNum = nullptr;       // 0 none, 1-16 COM port, -1/-2 LPT1/LPT2
    int* iCWPortType = nullptr;      // 0 keyed by the PC through the CW library, 1 WinKeyer
    int* iCWSpeed = nullptr;
    int* iCWWeight = nullptr;
    int* iCWTone = nullptr;
    bool* bCWSidetoneEnable = nullptr;
    int* iCWSidetoneDevice = nullptr;  // 1 PC speaker, 3 MIDI, 4 wave
    bool* bCWPTTEnable = nullptr;
    int* iCWPTTDelay = nullptr;
    // The CW keyboard window.
    int32_t* lCWKBWindowTop = nullptr;
    int32_t* lCWKBWindowLeft = nullptr;
    int32_t* lCWKBWindowHeight = nullptr;
    int32_t* lCWKBWindowWidth = nullptr;
    FontInfo* oCWKBFont = nullptr;
    QString* sMyCallsign = nullptr;
    // [WinKey]
    int* iWinKeyType = nullptr;        // 0 WinKeyer 1, else WinKeyer 2 (the options dialog's captions only)
    int* iWinKeyPaddleType = nullptr;  // 0 none, 1 iambic A, 2 iambic B, 3 ultimatic, 4 bug
    int* iWinKeySideTone = nullptr;    // the keyer's sidetone code 1-10
    int* iWinKeyPinout = nullptr;      // 1-4
    bool* bWinKeyPaddleReverse = nullptr;
    bool* bWinKeyPaddleWatchdog = nullptr;
    bool* bWinKeyAutoSpace = nullptr;
    bool* bWinKeyCTSpace = nullptr;
    int* iWinKeyWeight = nullptr;
    int* iWinKeyExtension = nullptr;
    int* iWinKeyCompensation = nullptr;
    int* iWinKeyPTTLead = nullptr;
    int* iWinKeyPTTTail = nullptr;
    int* iWinKeyMinWPM = nullptr;
    int* iWinKeyMaxWPM = nullptr;
    int* iWinKeyPotRange = nullptr;
    bool* bWinKey2Key1Out = nullptr;
    bool* bWinKey2Key2Out = nullptr;
    bool* bWinKey2PTT = nullptr;
    bool* bWinKey2Sidetone = nullptr;
    bool* bWinKey2SidetonePaddleOnly = nullptr;

    std::function<QString&(int index)> sCWMsgs;  // messages 1-8
    std::function<int(const QString& sPort, QString& sErrMsg)> ConfigCWPort;
    std::function<void()> ConfigWrite;
};

// The view over a program's options object whose members carry the names above (its font and own-station
// record held by pointer, ConfigCWPort static).
template <class Options>
CWSettings CWSettingsOf(Options& o)
{
    CWSettings s;
    s.sCWPort = &o.sCWPort;
    s.iCWPortNum = &o.iCWPortNum;
    s.iCWPortType = &o.iCWPortType;
    s.iCWSpeed = &o.iCWSpeed;
    s.iCWWeight = &o.iCWWeight;
    s.iCWTone = &o.iCWTone;
    s.bCWSidetoneEnable = &o.bCWSidetoneEnable;
    s.iCWSidetoneDevice = &o.iCWSidetoneDevice;
    s.bCWPTTEnable = &o.bCWPTTEnable;
    s.iCWPTTDelay = &o.iCWPTTDelay;
    s.lCWKBWindowTop = &o.lCWKBWindowTop;
    s.lCWKBWindowLeft = &o.lCWKBWindowLeft;
    s.lCWKBWindowHeight = &o.lCWKBWindowHeight;
    s.lCWKBWindowWidth = &o.lCWKBWindowWidth;
    s.oCWKBFont = o.oCWKBFont.get();
    s.sMyCallsign = &o.oStationInfo->sMyCallsign;
    s.iWinKeyType = &o.iWinKeyType;
    s.iWinKeyPaddleType = &o.iWinKeyPaddleType;
    s.iWinKeySideTone = &o.iWinKeySideTone;
    s.iWinKeyPinout = &o.iWinKeyPinout;
    s.bWinKeyPaddleReverse = &o.bWinKeyPaddleReverse;
    s.bWinKeyPaddleWatchdog = &o.bWinKeyPaddleWatchdog;
    s.bWinKeyAutoSpace = &o.bWinKeyAutoSpace;
    s.bWinKeyCTSpace = &o.bWinKeyCTSpace;
    s.iWinKeyWeight = &o.iWinKeyWeight;
    s.iWinKeyExtension = &o.iWinKeyExtension;
    s.iWinKeyCompensation = &o.iWinKeyCompensation;
    s.iWinKeyPTTLead = &o.iWinKeyPTTLead;
    s.iWinKeyPTTTail = &o.iWinKeyPTTTail;
    s.iWinKeyMinWPM = &o.iWinKeyMinWPM;
    s.iWinKeyMaxWPM = &o.iWinKeyMaxWPM;
    s.iWinKeyPotRange = &o.iWinKeyPotRange;
    s.bWinKey2Key1Out = &o.bWinKey2Key1Out;
    s.bWinKey2Key2Out = &o.bWinKey2Key2Out;
    s.bWinKey2PTT = &o.bWinKey2PTT;
    s.bWinKey2Sidetone = &o.bWinKey2Sidetone;
    s.bWinKey2SidetonePaddleOnly = &o.bWinKey2SidetonePaddleOnly;
    s.sCWMsgs = [&o](int index) -> QString& { return o.sCWMsgs(index); };
    s.ConfigCWPort = Options::ConfigCWPort;
    s.ConfigWrite = [&o] { o.ConfigWrite(); };
    return s;
}

namespace CWLinks {

struct Links {
    std::function<CWSettings()> Settings;
    // The port-conflict check: False (its message shown) when another port uses the number.
    std::function<bool(const QString& kind, int number)> PortConflictCheck;
    // Places a window from stored twips (top, left, height, width).
    std::function<void(QWidget* form, int32_t top, int32_t left, int32_t height, int32_t width)> FormSetup;
    // The captions of the cluster window's CW message menu, and the check marks of the menu items that
    // show the CW keyboard window (main and cluster window).
    std::function<void(int index, const QString& message)> PacketMessageMenuSet;
    std::function<void(bool checked)> KeyboardMenuCheck;
    // Where the port map lives and where files named in sent text are looked for.
    std::function<QString()> DataFolder;
    // The device of serial port n (the port map).
    std::function<QString(int number)> SerialDevice;
    // Whether the CW library can reach the PC speaker for its sidetone.
    std::function<bool()> SpeakerPresent;
};

Links& Seams();

}  // namespace CWLinks
