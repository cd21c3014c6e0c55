#pragma once
// The " Add Custom Mode" dialog: the name and type of a new custom mode. The New button of CustomModes
// runs it and then reads ModeName and the three type buttons; Cancel (and the close box) empties the name,
// so that nothing is added.

#include <QDialog>

class QLineEdit;
class QRadioButton;

class CustomModeAdd : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1071;

    explicit CustomModeAdd(QWidget* parent = nullptr);

    QLineEdit* ModeName() const { return name_; }
    QRadioButton* ModeData() const { return data_; }
    QRadioButton* ModePhone() const { return phone_; }
    QRadioButton* ModeCW() const { return cw_; }

    // The answer of an unattended run: the name, optionally followed by "," and the type ("Data",
    // "Phone", "CW" or 4, 2, 3).
    void TextAnswer(const QString& text);

    void accept() override;
    void reject() override;

private:
    void SaveClick();

    QLineEdit* name_ = nullptr;
    QRadioButton* data_ = nullptr;
    QRadioButton* phone_ = nullptr;
    QRadioButton* cw_ = nullptr;
};
