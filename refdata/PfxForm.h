#pragma once
// The " Set Country" prompt: what to do with the country of a QSO when the guess needs the operator
// (a guess to verify, no guess possible, a prefix that names no country).

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;

class PfxForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1074;

    // The question of SetDialogType.
    enum DialogType : int { PrefixNotFound = 1, CantGuess = 2, VerifyGuess = 3 };
    // The answers in iSelection.
    enum Selection : int { UseGuess = 1, SelectFromList = 2, SetUnknown = 3, EditEntry = 4 };

    explicit PfxForm(QWidget* parent = nullptr);

    // Results: closed by OK, the option chosen, and whether guesses are still to be verified.
    bool bOKFlag = false;
    int iSelection = 0;
    bool bKeepVerifying = false;

    // Sets the question up and tells it in the main window's status line, with its beep.
    void SetDialogType(int iDialogType, const QString& sDialogCountry, const QString& sCallOrPrefix,
                       bool bVerifyGuesses);

    // Shows the prompt modally through the Ui seam.
    int Run();
    // The answer of an unattended run: the option's number (1-4), optionally followed by "," and 0 or 1
    // for the "Continue verifying" box.
    void TextAnswer(const QString& text);

    void accept() override;
    void reject() override;

private:
    void OKClick();

    QLabel* ctyName_ = nullptr;
    QRadioButton* optionUse_ = nullptr;
    QRadioButton* optionList_ = nullptr;
    QRadioButton* optionUnknown_ = nullptr;
    QRadioButton* optionEdit_ = nullptr;
    QCheckBox* keepVerifying_ = nullptr;
};
