#pragma once
// The " HF Rig Comm Port" dialog: how the program reaches the transceiver, through its own serial port
// (the rig chosen from a fixed table of makes and models, the line settings, the rig address and the RTS
// option) or through the rig server's rig 1 or rig 2 (with the side used for CW and data); and the
// data-mode rule used by every port type. Choosing a rig row fills that rig's usual line settings.
// Save checks the address and the handshake choice, closes the rig port, checks that the server has the
// rig configured, stores, writes the option file and reopens a server rig at once. Modeless.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class SerialFrames;

namespace OmniRig {
class Engine;
}

class RigEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 212;

    // One row of the rig table: make, model, default rig address (two hex digits or empty).
    struct RigRow {
        QString make;
        QString model;
        QString address;
        QString ListText() const { return (make + QLatin1Char(' ') + model).trimmed(); }
    };
    static QList<RigRow> RigTable();

    explicit RigEnv(QWidget* parent = nullptr);
    ~RigEnv() override;

    // The one instance, over the owner.
    static RigEnv* ShowFor(QWidget* owner);

    void RigRowChoose(int row);
    // 0 own port, 1 server rig 1, 2 server rig 2.
    void PortTypeChoose(int type);
    void SaveClick();
    void OmniRigSetupClick();

private:
    void PortTypeEnable();
    bool Refuse(const QString& message, QLineEdit* box = nullptr);
    OmniRig::Engine& OwnEngine();

    QList<RigRow> rows_;
    std::unique_ptr<SerialFrames> serial_;
    std::unique_ptr<OmniRig::Engine> engine_;
    QButtonGroup* portType_ = nullptr;
    QButtonGroup* dataMode_ = nullptr;
    QButtonGroup* omniCW_ = nullptr;
    QButtonGroup* omniData_ = nullptr;
    QComboBox* rigList_ = nullptr;
    QLineEdit* address_ = nullptr;
    QCheckBox* rtsAlwaysOn_ = nullptr;
    QGroupBox* frameDefaults_ = nullptr;
    QGroupBox* frameOptions_ = nullptr;
    QGroupBox* frameOmniSetup_ = nullptr;
    QGroupBox* frameOmniCW_ = nullptr;
    QGroupBox* frameOmniData_ = nullptr;
};
