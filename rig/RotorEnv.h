#pragma once
// The " Rotor Comm Port" dialog: the rotor's make and model from a list of six rows and its serial line
// settings. Choosing a row fills its usual line settings (the Yaesu row leaves the baud rate to the
// operator). Save stores, closes the rotor port, so that the next turn opens it with the new settings (a
// turn under way first finishes on the port it began on), and writes the option file; the row "None"
// clears every rotor option. Modeless.

#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;
class SerialFrames;

class RotorEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 213;

    // The list texts of the rotor rows, "None" first.
    static QStringList RotorTable();

    explicit RotorEnv(QWidget* parent = nullptr);
    ~RotorEnv() override;

    static RotorEnv* ShowFor(QWidget* owner);

    void RotorRowChoose(int row);
    void SaveClick();

private:
    std::unique_ptr<SerialFrames> serial_;
    QComboBox* rotorList_ = nullptr;
};
