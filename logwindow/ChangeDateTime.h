#pragma once
// The dialog of the batch date change: one of thirteen date fields, then either a new date (or, for
// the fields other than the QSO date, the empty date) or, for the QSO date only, a shift of the QSO's
// date and time by days, hours and minutes.

#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLineEdit;
class QRadioButton;

class ChangeDateTime : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1073;
    static constexpr int kFieldCount = 13;

    struct DateField {
        const char* option;  // object name of its option button
        const char* title;
        const char* field;   // the log field written
    };
    static const DateField kFields[kFieldCount];

    explicit ChangeDateTime(QWidget* parent = nullptr);

    bool bOKFlag = false;
    QString sFieldName;
    QString sFieldTitle;
    bool bSetDate = false;
    int32_t lDate = 0;     // yyyymmdd, 0 for the empty date
    bool bAdjust = false;
    int32_t lMinutes = 0;  // signed shift

    // Chooses a field by its index in kFields.
    void FieldChoose(int index);
    // Shows the dialog modally through the Ui seam. An unattended answer is a list of key=value pairs
    // separated by ";": Field (a log field name), Date, Clear=1, Days, Hours, Minutes, Subtract=1.
    int Run();
    void TextAnswer(const QString& text);
    void accept() override;
    void reject() override;

private:
    void OKClick();
    bool DateRead();
    bool AdjustRead();
    bool Refuse(const QString& message, const QString& title, QLineEdit* box);

    QRadioButton* fieldOptions_[kFieldCount] = {};
    QGroupBox* replaceFrame_ = nullptr;
    QRadioButton* setDate_ = nullptr;
    QRadioButton* clearDate_ = nullptr;
    QLineEdit* date_ = nullptr;
    QGroupBox* adjustFrame_ = nullptr;
    QLineEdit* days_ = nullptr;
    QLineEdit* hours_ = nullptr;
    QLineEdit* minutes_ = nullptr;
    QRadioButton* add_ = nullptr;
    QRadioButton* subtract_ = nullptr;
};
