#pragma once
// The serial part shared by the rig and rotor port dialogs: the "Comm Port" list ("None", then COM1 to
// COM32 with the device each maps to) and the option frames "Baud Rate", "Parity", "Data Bits",
// "Stop Bits" and "Flow Control". The frames are plain group boxes the dialogs place themselves.

#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QWidget;

class SerialFrames {
public:
    SerialFrames(QWidget* parent, const QStringList& bauds);

    QComboBox* commPortList = nullptr;
    QGroupBox* frameComm = nullptr;
    QGroupBox* frameBaud = nullptr;
    QGroupBox* frameParity = nullptr;
    QGroupBox* frameDataBits = nullptr;
    QGroupBox* frameStopBits = nullptr;
    QGroupBox* frameFlow = nullptr;

    // Port 1-32, anything else "None" (0).
    void PortSet(int port);
    int Port() const;
    // A baud text not offered selects the fallback; an empty fallback selects none.
    void BaudSet(const QString& baud, const QString& fallback);
    void BaudClear();
    QString Baud() const;  // empty when none is selected
    // "E", "O", anything else None.
    void ParitySet(const QString& parity);
    QString Parity() const;
    void DataBitsSet(int bits);  // 7 or 8
    QString DataBits() const;
    void StopBitsSet(int bits);  // 1 or 2
    QString StopBits() const;
    // 0 None, 1 Xon/Xoff, 2 CTS/RTS, 3 Both; anything else None.
    void FlowSet(int flow);
    int Flow() const;

private:
    QStringList bauds_;
    QButtonGroup* baud_ = nullptr;
    QButtonGroup* parity_ = nullptr;
    QButtonGroup* dataBits_ = nullptr;
    QButtonGroup* stopBits_ = nullptr;
    QButtonGroup* flow_ = nullptr;
};

// A group box of option buttons, ids 0 up in the order of the captions, laid out in the given number of
// columns; the buttons are named after the frame's name and their index ("BaudRate3").
QButtonGroup* OptionFrame(QWidget* parent, QGroupBox*& frame, const QString& caption, const QString& name,
                          const QStringList& captions, int columns = 1);
