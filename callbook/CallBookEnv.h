#pragma once
// The " Callbook" set-up dialog: which one callbook the program uses (none, one of the three XML services,
// or one of the three callbooks on a drive), where a drive callbook lives, the logins of the two services
// that need one and whether the callbook may give station locations. Save checks the location first and
// then stores everything, empties the lookup cache, ends the services' sessions (the next look-up logs in
// with what was saved) and writes the option file; Cancel stores nothing.
// Passwords are typed into boxes that do not echo and are kept in the keyring by the options object.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CallBookEnv : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1150;

    explicit CallBookEnv(QWidget* parent = nullptr);

    // Runs the dialog modally, centred over its owner.
    static void ShowFor(QWidget* owner);

    // Selects the option button of a type code and enables the boxes it uses.
    void TypeSelect(const QString& sType);
    // The type code of the option that is on ("" for None).
    QString TypeChosen() const;
    void SaveClick();

private:
    QRadioButton* Option(const char* name, const QString& caption);
    QLineEdit* Box(const char* name, bool password);

    QRadioButton* optionNone_ = nullptr;
    QRadioButton* optionQRZXML_ = nullptr;
    QRadioButton* optionQV5ZKXML_ = nullptr;
    QRadioButton* optionHamQTHXML_ = nullptr;
    QRadioButton* optionCallBook_ = nullptr;
    QRadioButton* optionQRZ_ = nullptr;
    QRadioButton* optionBuck_ = nullptr;
    QLabel* labelQRZID_ = nullptr;
    QLabel* labelQRZPassword_ = nullptr;
    QLabel* labelHamQTHID_ = nullptr;
    QLabel* labelHamQTHPassword_ = nullptr;
    QLineEdit* textQRZID_ = nullptr;
    QLineEdit* textQRZPassword_ = nullptr;
    QLineEdit* textHamQTHID_ = nullptr;
    QLineEdit* textHamQTHPassword_ = nullptr;
    QLineEdit* textCallbookPath_ = nullptr;
    QCheckBox* checkHeadings_ = nullptr;
};
