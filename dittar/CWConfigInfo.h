#pragma once
// Dittar's options object and its option file ("Dittar.ini" in the data folder unless the command line
// names another). It carries the CW, keyboard-window and WinKeyer options under the names Tavo's options
// object gives them, so that the CW code reads and writes them the same way in both programs; the rig,
// TNC and date-order members it also offers are fixed so that those features stay off.
//
// The reader takes any key on any line ("[Dittar]" and "[WinKey]" are only headings) and separates key
// and value at the first "=" or, failing that, the first blank. A bad key gets a box of its own and the
// reading goes on; so does a number too large for its option or one its dialog would refuse, which
// takes the nearest value the option's dialog allows (else its default), and the file as it stands is
// then copied, its own bytes, to "<file>.bak" before it is next written.

#include "dittar/LogEntry.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class FontInfo;
struct CWSettings;
struct OptionLine;

class CWConfigInfo {
public:
    CWConfigInfo();
    ~CWConfigInfo();

    bool bConfigLoaded = false;  // read, or no file yet: only then is the file written
    bool bEuroDate = false;      // fixed
    QString sBrevonVersion;      // the version the file was last written by
    std::unique_ptr<FontInfo> oCWKBFont;
    int32_t lCWKBWindowTop = -1;  // twips; negative centres the window
    int32_t lCWKBWindowLeft = 0;
    int32_t lCWKBWindowHeight = 0;
    int32_t lCWKBWindowWidth = 0;
    int iCWKBWindowState = 0;
    QString sCWPort = QStringLiteral("None");
    int iCWPortNum = 0;
    int iCWPortType = 0;
    int iCWSpeed = 28;
    int iCWWeight = 50;
    int iCWTone = 600;
    bool bCWSidetoneEnable = true;
    int iCWSidetoneDevice = 1;
    bool bCWPTTEnable = false;
    int iCWPTTDelay = 0;
    int iWinKeyType = 0;
    int iWinKeyPaddleType = 2;
    int iWinKeySideTone = 5;
    int iWinKeyPinout = 1;
    bool bWinKeyPaddleReverse = false;
    bool bWinKeyPaddleWatchdog = true;
    bool bWinKeyAutoSpace = false;
    bool bWinKeyCTSpace = false;
    int iWinKeyWeight = 50;
    int iWinKeyExtension = 0;
    int iWinKeyCompensation = 0;
    int iWinKeyPTTLead = 0;
    int iWinKeyPTTTail = 0;
    int iWinKeyMinWPM = 5;
    int iWinKeyMaxWPM = 50;
    int iWinKeyPotRange = 255;
    bool bWinKey2Key1Out = false;
    bool bWinKey2Key2Out = true;
    bool bWinKey2PTT = true;
    bool bWinKey2Sidetone = false;
    bool bWinKey2SidetonePaddleOnly = false;
    int iRigPort = 0;        // fixed: no rig
    QString sRigType;        // fixed: no rig
    int iPktTNCEscape = 0;   // fixed
    std::unique_ptr<Dittar::LogEntry> oStationInfo;  // only sMyCallsign is used

    // CW messages 1-8 (slot 0 unused) and the packet messages, which Dittar never has.
    QString& sCWMsgs(int index);
    QString sPktMsgs(int index) const;

    // Sets the defaults and reads the option file; the final bConfigLoaded.
    bool ConfigRead();
    // Rewrites the whole option file; False (nothing written) while bConfigLoaded is False.
    bool ConfigWrite();
    // The port number of a port text: 0 none, n for COMn (1-16), -n for LPTn; sErrMsg set when refused.
    static int ConfigCWPort(const QString& sPort, QString& sErrMsg);

    // The lines ConfigWrite writes.
    QStringList Lines() const;
    QString OptionFilePath() const;
    // The CW code's view of these options.
    CWSettings Settings();

    static CWConfigInfo& Current();
    static void ResetCurrent();

private:
    void DefaultsSet();
    void LineApply(const QString& line, int number, const QString& path);
    // Takes one line's key and value; false for a key the reader does not know.
    bool KeyApply(const OptionLine& split);
    // A value just read that its dialog would refuse takes the nearest one it allows: that value as
    // written, with the key's own spelling in key; empty when the value read stands.
    QString Bounded(const QString& upperKey, QString& key);
    // A value that its option cannot hold: the nearest its dialog allows, else the default; the value
    // taken as written, empty for a line that is left out.
    QString Nearest(const OptionLine& split, QString& key);
    // Keeps the file at path as "<path>.bak", its own bytes (a value it held was replaced); false, said,
    // when it cannot.
    bool BackupKeep(const QString& path);

    bool keepBackup_ = false;

    std::array<QString, 9> cwMsgs_;
};
