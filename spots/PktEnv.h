#pragma once
// The packet options dialog: the cluster window's behaviour, its port (serial TNC or Internet) with the
// auto-connect address, the eight packet messages, the spot alert filters and options, and the keep-alive
// and re-connect timers, on five tabs. Save checks every entry in a fixed order before it stores any (a
// refused entry ends Save with the dialog open and the options as they were), applies the port to an open
// cluster session at once (a connection to the same address stays as it is), and writes the option
// file. Cancel, or the close box, sets a font chosen meanwhile back.
//
// It lives with the spots because its alert tab parses the filter texts into the spot filters; the cluster
// window's parts it changes (message captions, font, Internet items) are reached through Seams().
//
// Controls carry their names: "TabStrip"; tab 1 "AutoPacketWindow", "AutoSpotMapWindow",
// "AutoSpotHistoryWindow", "TNCEsc", "Pause", "FontCommand", "FontText", "HistoryOn", "HistoryOff",
// "HistoryLines", "ANSIOn", "ANSIOff", "BeepOn", "BeepOff"; tab 2 "OptionComPort", "OptionInternet",
// "FrameAddress", "INetAddress", "CommAddress", "CommPortList", "CommBaud3" ... "CommBaud192", "CommData7",
// "CommData8", "CommStop1", "CommStop2", "CommParityNone", "CommParityOdd", "CommParityEven",
// "CommFlowNone", "CommFlowXon", "CommFlowRTS", "CommFlowBoth", "CommEchoOn", "CommEchoOff"; tab 3 "Msgs0" to
// "Msgs7"; tab 4 "IBands", "IFreqs", "IModes", "ICountries", "ACountries", "AZones", "AW1", "CWSpots",
// "CWBandMode", "VoiceSpots", "AlertInfo", "BandMode", "Worked", "Outstanding"; tab 5 "KeepAliveOption",
// "KeepAliveMinutes", "KeepAliveCommand", "KeepAliveOption2", "KeepAliveMinutes2"; "CmdSave", "CmdCancel",
// "CmdHelp".

#include "spots/MAlerts.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class PktEnv : public QDialog {
    Q_OBJECT
public:
    enum Tab : int { TabOptions = 1, TabPort = 2, TabMessages = 3, TabAlerts = 4, TabKeepAlive = 5 };

    // The open cluster window's parts the dialog changes; each is called only while that window is open.
    struct Links {
        std::function<void(int number, const QString& text)> MessageMenuSet;  // Send menu item 1-8
        std::function<void()> FontApply;               // packet font to text area and input line, redraw
        std::function<void(bool enabled)> InternetItemsEnable;  // "Internet &Connect" / "&Disconnect"
        std::function<void()> VoiceFolderCheck;        // reports a missing voice folder (any time)
    };
    static Links& Seams();

    explicit PktEnv(QWidget* parent = nullptr);

    // The one instance, on the given tab, over the owner.
    static PktEnv* ShowFor(QWidget* owner, int tab);

    void ShowFrame(int tab);
    int CurrentTab() const { return currentTab_; }
    // Stores the port settings and applies them to an open session; True when Save may go on.
    bool UpdatePortInfo();
    void SaveClick();
    void FontClick();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* OptionsTabBuild();
    QWidget* PortTabBuild();
    QWidget* MessagesTabBuild();
    QWidget* AlertsTabBuild();
    QWidget* KeepAliveTabBuild();
    void Load();
    void PortTypeSet(bool internet);
    // What Save stores besides the port and the texts, once every entry is checked.
    struct Entries {
        MAlerts::FilterTables filters;
        int tncEscape = 0;
        int sendPause = 0;
        int historyLines = 0;
        int keepAliveMinutes = 5;
        int reconnectMinutes = 5;
    };
    // Checks every entry but the port in Save's order; the first refused shows its message and ends it.
    bool EntriesCheck(Entries& entries);
    bool AlertFiltersParse(MAlerts::FilterTables& parsed);
    void UpdateAlertOptions(const MAlerts::FilterTables& parsed);
    bool Refuse(const QString& message, int tab);

    QTabWidget* tabs_ = nullptr;
    int currentTab_ = 0;
    QString fontAtLoad_;

    QCheckBox* autoPacket_ = nullptr;
    QCheckBox* autoSpotMap_ = nullptr;
    QCheckBox* autoSpotHistory_ = nullptr;
    QLineEdit* tncEscape_ = nullptr;
    QLineEdit* pause_ = nullptr;
    QLineEdit* fontText_ = nullptr;
    QRadioButton* historyOn_ = nullptr;
    QRadioButton* historyOff_ = nullptr;
    QLineEdit* historyLines_ = nullptr;
    QRadioButton* highlightOn_ = nullptr;
    QRadioButton* highlightOff_ = nullptr;
    QRadioButton* beepOn_ = nullptr;
    QRadioButton* beepOff_ = nullptr;

    QRadioButton* typeComm_ = nullptr;
    QRadioButton* typeInternet_ = nullptr;
    QGroupBox* frameAddress_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    QLineEdit* netAddress_ = nullptr;
    QLineEdit* commAddress_ = nullptr;
    QComboBox* commPort_ = nullptr;
    std::array<QRadioButton*, 6> baud_{};
    std::array<QRadioButton*, 2> dataBits_{};
    std::array<QRadioButton*, 2> stopBits_{};
    std::array<QRadioButton*, 3> parity_{};
    std::array<QRadioButton*, 4> flow_{};
    QRadioButton* echoOn_ = nullptr;
    QRadioButton* echoOff_ = nullptr;

    std::array<QLineEdit*, 8> messages_{};

    std::array<QLineEdit*, 7> filters_{};  // in parse order: bands, frequencies, modes, countries, zones ...
    QCheckBox* cwSpots_ = nullptr;
    QCheckBox* cwBandMode_ = nullptr;
    QCheckBox* voiceSpots_ = nullptr;
    QCheckBox* alertInfo_ = nullptr;
    QCheckBox* bandMode_ = nullptr;
    QCheckBox* worked_ = nullptr;
    QCheckBox* outstanding_ = nullptr;

    QCheckBox* keepAlive_ = nullptr;
    QLineEdit* keepAliveMinutes_ = nullptr;
    QLineEdit* keepAliveCommand_ = nullptr;
    QCheckBox* reconnect_ = nullptr;
    QLineEdit* reconnectMinutes_ = nullptr;
};
