#pragma once
// The options object of Tavo: every user setting in one object, read once from the option file
// ("Tavo.ini" in the data folder unless the command line names another) and written back whole after
// every change. Every subsystem reads and sets its public members directly; the program's one instance
// is TavoInfo::Current().
//
// Members carry type prefixes: b bool, i 16-bit value kept in an int, l 32-bit int, s text, o object.
// Window places and sizes are in twips.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class FontInfo;
class LayoutPageInfo;
class LogEntryDefaults;
class StationInfo;

// What a dialog that stored options tells whatever keeps a copy of them (an open window, an entry in
// progress, a running engine): each holder connects to the change it keeps a copy of and takes the new
// value from the options object.
class TavoInfoNotice : public QObject {
    Q_OBJECT
signals:
    // The operator's own station (oStationInfo) was stored anew.
    void StationInfoChanged();
};

class TavoInfo {
public:
    TavoInfo();
    ~TavoInfo();
    TavoInfo(const TavoInfo&) = delete;
    TavoInfo& operator=(const TavoInfo&) = delete;

    // The program's one options object; ResetCurrent replaces it by a new, empty one (tests).
    static TavoInfo& Current();
    static void ResetCurrent();
    // The program's one notice of stored changes; it outlives ResetCurrent, so holders stay connected.
    static TavoInfoNotice& Notice();

    // --- [Brevon] ------------------------------------------------------------------------------------
    QString sBrevonVersion;
    bool bEnableTestFeatures = false;

    // --- [Station Info] ------------------------------------------------------------------------------
    std::unique_ptr<StationInfo> oStationInfo;
    QString sMyAddress;  // postal address, lines joined by CR LF

    // --- [Callbook] ----------------------------------------------------------------------------------
    QString sCallbookType;
    QString sCallbookLocation;
    bool bCallbookHeadings = false;
    QString sCallbookQRZUserID;
    QString sCallbookQRZPassword;      // kept in the keyring; in the option file until one takes it
    QString sCallbookHamQTHUserID;
    QString sCallbookHamQTHPassword;   // kept in the keyring; in the option file until one takes it
    // The XML services' addresses ("https://host"); empty: the service's own address.
    QString sCallbookQRZAddress;
    QString sCallbookHamQTHAddress;
    QString sCallbookQV5ZKAddress;

    // --- [Clock] -------------------------------------------------------------------------------------
    bool bClockUTC = false;
    QString sClockFormat;
    bool bClockLog = false;
    bool bClockPacket = false;
    bool bClockHistory = false;

    // --- [Colors]: RGB values, or system colours (top bit set, index in the low byte) ------------------
    int32_t lColorLogFore = 0;
    int32_t lColorLogBack = 0;
    int32_t lColorLogFields = 0;
    int32_t lColorPktFore = 0;
    int32_t lColorPktBack = 0;
    int32_t lColorPktFields = 0;
    int32_t lColorOtherFore = 0;
    int32_t lColorOtherBack = 0;
    int32_t lColorOtherFields = 0;

    // --- [CW] ----------------------------------------------------------------------------------------
    QString sCWPort;
    int iCWPortNum = 0;  // no key: derived from sCWPort (0 none, 1-16 serial, -1/-2 parallel)
    int iCWPortType = 0;
    int iCWSpeed = 0;
    int iCWWeight = 0;
    int iCWTone = 0;
    bool bCWSidetoneEnable = false;
    int iCWSidetoneDevice = 0;
    bool bCWPTTEnable = false;
    int iCWPTTDelay = 0;
    bool bCWKBWindowEnabled = false;
    int32_t lCWKBWindowTop = 0;
    int32_t lCWKBWindowLeft = 0;
    int32_t lCWKBWindowHeight = 0;
    int32_t lCWKBWindowWidth = 0;
    int iCWKBWindowState = 0;  // no key: this run only
    std::shared_ptr<FontInfo> oCWKBFont;

    // --- [WinKey] ------------------------------------------------------------------------------------
    int iWinKeyType = 0;
    int iWinKeyPaddleType = 0;
    int iWinKeySideTone = 0;
    int iWinKeyPinout = 0;
    bool bWinKeyPaddleReverse = false;
    bool bWinKeyPaddleWatchdog = false;
    bool bWinKeyAutoSpace = false;
    bool bWinKeyCTSpace = false;
    int iWinKeyWeight = 0;
    int iWinKeyExtension = 0;
    int iWinKeyCompensation = 0;
    int iWinKeyPTTLead = 0;
    int iWinKeyPTTTail = 0;
    int iWinKeyMinWPM = 0;
    int iWinKeyMaxWPM = 0;
    int iWinKeyPotRange = 0;
    bool bWinKey2Key1Out = false;
    bool bWinKey2Key2Out = false;
    bool bWinKey2PTT = false;
    bool bWinKey2Sidetone = false;
    bool bWinKey2SidetonePaddleOnly = false;

    // --- [QSO Display Window] ------------------------------------------------------------------------
    bool bQSOsWindowEnabled = false;
    bool bQSOsWindowShowList = false;
    bool bQSOsWindowShowName = false;
    bool bQSOsWindowShowQTH = false;
    bool bQSOsWindowShowPrompt = false;
    bool bQSOsWindowShowInfo = false;
    bool bQSOsWindowShowButtons = false;
    int32_t lQSOsWindowTop = 0;
    int32_t lQSOsWindowLeft = 0;
    int32_t lQSOsWindowHeight = 0;
    int32_t lQSOsWindowWidth = 0;
    bool bQSOsWindowIncludeLOTW = false;

    // --- [QSO and Mailing Labels] (and the two sheets of oLayoutPageInfo) ------------------------------
    bool bLabelAddCallSign = false;
    bool bLabelCombineMailAndQSL = false;
    bool bLabelUpdateQSLSent = false;
    bool bLabelPromptForStart = false;

    // --- [Log Window] --------------------------------------------------------------------------------
    QString sDefaultLogName;
    bool bLogShowModifyButton = false;
    bool bLogAutoSelect = false;
    bool bUseUTC = false;
    bool bLogVerifyGuesses = false;
    bool bLogZonePrompts = false;
    int32_t lLogWindowTop = 0;
    int32_t lLogWindowLeft = 0;
    int iLogWindowState = 0;
    int iLogInfoFrame = 0;
    bool bLogShowQSO = false;
    bool bLogShowAddress = false;
    bool bLogShowAwards = false;
    bool bLogHideAwards = false;
    bool bLogShowStationInfo = false;
    bool bLogHideStationInfo = false;
    bool bLogShowNoInfo = false;
    bool bLogHideLastFrame = false;
    bool bLogShowTimeOff = false;
    bool bLogShowSatellite = false;
    bool bLogShowContest = false;
    int iStationInfoPrompts = 0;
    bool bEuroDate = false;
    bool bUseKm = false;
    bool bLogShare = false;
    QString sLogSortBy;
    bool bLogCallUpperCase = false;
    int32_t lLogBeepType = 0;
    std::shared_ptr<FontInfo> oLogFont;

    // --- [Log Backups] -------------------------------------------------------------------------------
    bool bLogBackupPeriodic = false;
    bool bLogBackupBeforeImport = false;
    int iLogBackupPeriod = 0;
    int iLogBackupCount = 0;
    QString sLogBackupLocation;
    bool bLogBackupOptions = false;

    // --- [Log Field Defaults] ------------------------------------------------------------------------
    bool bLogApplyDefaults = false;
    bool bLogApplyStationInfoDefaults = false;
    std::unique_ptr<LogEntryDefaults> oLogDefaults;

    // --- [Log Import/Export] -------------------------------------------------------------------------
    bool bImportVerifyGuesses = false;
    bool bImportIgnoreDupes = false;
    bool bImportApplyDefaults = false;
    int iImportStationInfoSource = 0;  // 1 own station, 2 oLogImportStationInfo, 3 none
    std::unique_ptr<LogEntryDefaults> oLogImportDefaults;
    std::unique_ptr<StationInfo> oLogImportStationInfo;

    // --- [Lookup Window] -----------------------------------------------------------------------------
    int32_t lLookupWindowTop = 0;
    int32_t lLookupWindowLeft = 0;
    bool bLookupWindowIncludeLOTW = false;

    // --- [LOTW] --------------------------------------------------------------------------------------
    QString sLOTWUserID;
    QString sLOTWPassword;  // kept in the keyring; in the option file until one takes it
    QString sLOTWFolder;
    QString sLOTWFilename;
    QString sLOTWDownloadURL;

    // --- [Packet Window] -----------------------------------------------------------------------------
    int iPktPortType = 0;  // 0 TNC on a serial port, 1 Internet cluster
    int iPktPort = 0;
    QString sPktBaud;      // while empty, the option file is not written
    QString sPktParity;
    QString sPktDBits;
    QString sPktSBits;
    int iPktFlow = 0;
    bool bPktEcho = false;
    bool bPktBeep = false;
    QString sPktNetPortAddress;
    QString sPktCommPortAddress;
    QString sPktNodeLast;
    QString sPktAddressLast;
    bool bPktHighlight = false;
    bool bPktAuto = false;
    bool bPktSpotMapDisplay = false;
    bool bPktSpotHistoryDisplay = false;
    bool bPktHScroll = false;
    bool bPacketSplit = false;
    int32_t lPktBeepType = 0;
    bool bPktKeepAliveEnabled = false;
    int iPktKeepAliveMinutes = 0;
    QString sPktKeepAliveCommand;
    bool bPktKeepAliveEnabled2 = false;
    int iPktKeepAliveMinutes2 = 0;
    int32_t lPktWindowTop = 0;
    int32_t lPktWindowLeft = 0;
    int32_t lPktWindowHeight = 0;
    int32_t lPktWindowWidth = 0;
    int iPktWindowState = 0;
    std::shared_ptr<FontInfo> oPacketFont;
    int iPktSendPause = 0;
    int iPktTNCEscape = 0;

    // --- [PacketCluster Spots] -----------------------------------------------------------------------
    int iDXAllowCWSpots = 0;
    bool bDXAllowVoiceSpots = false;
    bool bDXInhibitDisplayInfo = false;
    bool bDXInhibitBandModeAlerts = false;
    bool bDXInhibitWorked = false;
    bool bDXInhibitOutstanding = false;
    QString sDXInhibitBands;
    QString sDXInhibitFrequencies;
    QString sDXInhibitModes;
    QString sDXInhibitCountries;
    QString sDXAllowCountries;
    QString sDXAllowZones;
    QString sDXAllowUSRegions;

    // --- [Packet History] ----------------------------------------------------------------------------
    bool bPktHistory = false;
    int32_t lPktHistoryLines = 0;
    int32_t lSpotsSaved = 0;

    // --- [Fonts] -------------------------------------------------------------------------------------
    std::shared_ptr<FontInfo> oPrinterFont;

    // --- [Reports] -----------------------------------------------------------------------------------
    std::shared_ptr<FontInfo> oReportFont;
    bool bReportChecklistDXCCExcel = false;
    bool bReportChecklistWASExcel = false;
    bool bReportChecklistWAZExcel = false;
    bool bReportChecklistIOTAExcel = false;
    bool bReportChecklistCountiesExcel = false;
    bool bReportChecklistDXCCIncludeLOTW = false;
    bool bReportChecklistWASIncludeLOTW = false;
    bool bReportChecklistDXCCShowSources = false;
    bool bReportChecklistWASShowSources = false;
    bool bReportChecklistPacketStatusIncludeLOTW = false;
    bool bReportCriticalDXCCExcel = false;
    bool bReportCriticalDXCCReset = false;
    bool bReportCriticalDXCCIncludeLOTW = false;
    int32_t lReportCriticalDXCCPreviousBandsModes = 0;
    bool bReportCriticalWASExcel = false;
    bool bReportCriticalWASIncludeLOTW = false;
    bool bReportCriticalWASReset = false;
    int32_t lReportCriticalWASPreviousBandsModes = 0;
    bool bReportCriticalWAZExcel = false;
    bool bReportCriticalWAZReset = false;
    int32_t lReportCriticalWAZPreviousBandsModes = 0;
    bool bReportCriticalIOTAExcel = false;
    bool bReportCriticalIOTAReset = false;
    int32_t lReportCriticalIOTAPreviousBandsModes = 0;
    bool bReportCriticalCountiesExcel = false;
    bool bReportCriticalCountiesReset = false;
    int32_t lReportCriticalCountiesPreviousBandsModes = 0;
    bool bReportSubTrackingDXCCExcel = false;
    bool bReportSubTrackingDXCCReset = false;
    bool bReportSubTrackingDXCCAccept = false;
    bool bReportSubTrackingDXCCIncludeLOTW = false;
    int32_t lReportSubTrackingDXCCPreviousBandsModes = 0;
    bool bReportSubTrackingWASExcel = false;
    bool bReportSubTrackingWASReset = false;
    bool bReportSubTrackingWASAccept = false;
    bool bReportSubTrackingWASIncludeLOTW = false;
    int32_t lReportSubTrackingWASPreviousBandsModes = 0;
    bool bReportSubTrackingWAZExcel = false;
    bool bReportSubTrackingWAZReset = false;
    bool bReportSubTrackingWAZAccept = false;
    int32_t lReportSubTrackingWAZPreviousBandsModes = 0;
    bool bReportSubFormsDXCCReset = false;
    bool bReportSubFormsWASReset = false;
    bool bReportSummaryDXCCExcel = false;
    bool bReportSummaryChallengeExcel = false;
    bool bReportSummaryWASExcel = false;
    bool bReportSummaryWAZExcel = false;
    bool bReportSummaryIOTAExcel = false;
    bool bReportSummaryCountiesExcel = false;
    bool bReportSummaryDXCCIncludeLOTW = false;
    bool bReportSummaryChallengeIncludeLOTW = false;
    bool bReportSummaryWASIncludeLOTW = false;
    bool bReportSummaryDXCCShowSources = false;
    bool bReportSummaryChallengeShowSources = false;
    bool bReportSummaryWASShowSources = false;
    bool bReportWorkConfirmDXCCExcel = false;
    bool bReportWorkConfirmDXCCReset = false;
    bool bReportWorkConfirmDXCCAccept = false;
    bool bReportWorkConfirmDXCCIncludeLOTW = false;
    int32_t lReportWorkConfirmDXCCPreviousBandsModes = 0;
    bool bReportWorkConfirmWASExcel = false;
    bool bReportWorkConfirmWASReset = false;
    bool bReportWorkConfirmWASAccept = false;
    bool bReportWorkConfirmWASIncludeLOTW = false;
    int32_t lReportWorkConfirmWASPreviousBandsModes = 0;
    bool bReportWorkConfirmWAZExcel = false;
    bool bReportWorkConfirmWAZReset = false;
    bool bReportWorkConfirmWAZAccept = false;
    int32_t lReportWorkConfirmWAZPreviousBandsModes = 0;
    bool bReportWorkConfirmIOTAExcel = false;
    bool bReportWorkConfirmIOTAReset = false;
    bool bReportWorkConfirmIOTAAccept = false;
    int32_t lReportWorkConfirmIOTAPreviousBandsModes = 0;
    bool bReportWorkConfirmCountiesExcel = false;
    bool bReportWorkConfirmCountiesReset = false;
    bool bReportWorkConfirmCountiesAccept = false;
    int32_t lReportWorkConfirmCountiesPreviousBandsModes = 0;
    bool bReportWorkConfirmGridsExcel = false;
    bool bReportWorkConfirmGridsReset = false;
    bool bReportWorkConfirmGridsAccept = false;
    bool bReportWorkConfirmGridsIncludeLOTW = false;
    int iReportWorkConfirmGridsType = 0;  // 1, 2 or 3: two-, four- or six-character squares
    int32_t lReportWorkConfirmGridsPreviousBandsModes = 0;
    bool bReportNeededDXCCExcel = false;
    bool bReportNeededDXCCIncludeLOTW = false;
    int32_t lReportNeededDXCCPreviousBandsModes = 0;
    bool bReportNeededWASExcel = false;
    bool bReportNeededWASIncludeLOTW = false;
    int32_t lReportNeededWASPreviousBandsModes = 0;
    bool bReportNeededWAZExcel = false;
    int32_t lReportNeededWAZPreviousBandsModes = 0;
    bool bReportValidCountyExcel = false;
    bool bReportValidCountyReset = false;
    bool bReportValidZoneExcel = false;
    bool bReportValidZoneReset = false;
    bool bReportValidLOTWExcel = false;
    bool bReportValidLOTWReset = false;

    // --- [Rig Control] (and the memory slots below) --------------------------------------------------
    QString sRigVia;  // "Brevon", "OmniRig1" or "OmniRig2"
    bool bRigOmniCWLower = false;
    bool bRigOmniDataLower = false;
    QString sRigType;
    int iRigPort = 0;
    QString sRigAddress;
    QString sRigBaud;
    QString sRigParity;
    int iRigFlow = 0;
    QString sRigDBits;
    QString sRigSBits;
    bool bRigRTSAlwaysOn = false;
    bool bPacketMemoriesEnabled = false;
    bool bRigPortClose = false;
    int iRigDataMode = 0;
    int iRigRotorMemoriesMax = 0;    // no key: the slots in use, 1 to this
    int iPacketFormMemoriesMax = 0;  // no key: the cluster window's memory buttons

    // --- [Rig Panel] ---------------------------------------------------------------------------------
    bool bRigPanelWindowEnabled = false;
    int32_t lRigPanelWindowTop = 0;
    int32_t lRigPanelWindowLeft = 0;
    int iRigPanelWindowState = 0;
    int iRigPanelCurrentBank = 0;
    int iRigPanelButtonCount = 0;
    int iRigPanelScrollType = 0;
    bool bRigPanelShowFrequencyControls = false;
    QString sRigPanelInputFormat;
    QString sRigPanelInputMode;

    // --- [Rotor Control] -----------------------------------------------------------------------------
    QString sRotorType;
    int iRotorPort = 0;
    QString sRotorBaud;
    QString sRotorParity;
    int iRotorFlow = 0;
    QString sRotorDBits;
    QString sRotorSBits;
    bool bRotorPortClose = false;

    // --- [World Map Window] --------------------------------------------------------------------------
    bool bWorldMapWindowEnabled = false;
    int32_t lWorldMapWindowTop = 0;
    int32_t lWorldMapWindowLeft = 0;
    int32_t lWorldMapWindowHeight = 0;
    int32_t lWorldMapWindowWidth = 0;
    bool bWorldMapGreatCircleMap = false;
    bool bWorldMapShowGrayLine = false;
    int iWorldMapUpdateInterval = 0;
    bool bWorldMapDisplayToolbar = false;
    bool bWorldMapDisplayPopup = false;

    // --- indexed members: an index outside the bounds throws RtException 9 (subscript out of range) ---
    static constexpr int kLayoutPages = 2;   // 1 QSL labels, 2 mailing labels
    static constexpr int kMessages = 8;      // CW and packet messages 1-8
    static constexpr int kAddresses = 10;    // Internet cluster addresses 1-10
    static constexpr int kMemories = 100;    // rig and rotor memory slots 1-100

    // The label sheet of that index (0-2), created empty on first use.
    LayoutPageInfo& oLayoutPageInfo(int index);
    QString& sCWMsgs(int index);
    QString& sPktMsgs(int index);
    QString& sPktAddresses(int index);
    int& iRigRotorMemoryType(int index);       // 0 empty, 1 rig, 2 rotor
    int64_t& lRigRotorMemoryValue(int index);  // Hz (whole, however many), or degrees for a rotor memory
    QString& sRigRotorMemoryMode(int index);
    QString& sRigRotorMemoryTitle(int index);
    int32_t& lRigRotorMemoryFlags(int index);

    // --- operations ----------------------------------------------------------------------------------
    // Sets every default, then reads the option file. True when the file was read or does not exist (a
    // first run); false only when it cannot be opened. Bad lines are reported inside, once: among them a
    // value its setting cannot take (a number beyond its type, a colour that is no number), named with
    // its line, which takes the nearest value the setting's dialog allows (else its default) while the
    // rest of the file is read; the file as it stands is then copied to "<file>.bak" before it is next
    // written. A password found in the file goes
    // to the keyring and leaves the file (rewritten at once) only once the keyring has said it stored it;
    // where none took it, the file stays its store and is made its owner's alone.
    bool ConfigRead();
    // Rewrites the whole option file (all or nothing, owner-only), with the passwords it is the store of
    // (on a machine with no keyring, or not yet taken by one). False when held back (no baud rate
    // for the cluster port, or while the file is being read) or when the file cannot be written. A key
    // is left out only while it holds the value a read without it gives, so every value survives a
    // write and a read.
    bool ConfigWrite();
    // The port number of a CW port text: 0 none, 1-16 serial, -1/-2 parallel; sErrMsg names a bad text.
    static int ConfigCWPort(const QString& sPort, QString& sErrMsg);
    // The number of a CW port text read from an option file; a port it refuses is reported (the box titled
    // title) and becomes "None", number 0.
    static int ConfigCWPortRead(QString& sPort, const QString& title);

    // False while the setting of the key holds the value the last read put in place of one it could not
    // take (see ConfigRead); true once anything stores another value in it, and for every other key. What
    // acts on a setting in a way that cannot be undone (backups deleted by their count) waits for it.
    bool ReadAsWritten(const QString& key);

    // The option file's path: the program options' file name in the data folder.
    static QString OptionFilePath();

    // The rig is reached through the rig server: "OmniRig", "OmniRig1" or "OmniRig2" (any case); any
    // other port type is the program's own serial port.
    bool RigViaServer() const;
    // A rig is set up to be read and tuned: through the rig server, or a rig type on a serial port.
    bool RigConfigured() const;

private:
    struct Private;
    friend struct OptionTable;

    void DefaultsSet();
    // Hands the passwords read from the file at path to the keyring; true when one left the file for it.
    bool SecretsAfterRead(const QString& path);
    // Hands changed passwords to the keyring before the file is written.
    void SecretsBeforeWrite();
    // Tells once per run where passwords are kept when not in a keyring: the option file (no keyring on
    // this machine) or this session only, and then what the next start finds: the ones the option file
    // held before (fileKeepsOld), else none.
    void TellPasswordsKept(bool inFile, bool fileKeepsOld = false);
    bool KeepBackup(const QString& path);

    std::array<std::unique_ptr<LayoutPageInfo>, kLayoutPages + 1> layoutPages_;
    std::array<QString, kMessages + 1> cwMsgs_;
    std::array<QString, kMessages + 1> pktMsgs_;
    std::array<QString, kAddresses + 1> pktAddresses_;
    std::array<int, kMemories + 1> memoryType_{};
    std::array<int64_t, kMemories + 1> memoryValue_{};
    std::array<QString, kMemories + 1> memoryMode_;
    std::array<QString, kMemories + 1> memoryTitle_;
    std::array<int32_t, kMemories + 1> memoryFlags_{};
    std::unique_ptr<Private> d_;
};
