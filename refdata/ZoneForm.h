#pragma once
// The "Which Zone?" prompt: the CQ zone of a QSO whose country or state has several. The caller puts the
// zones into the label ZoneBlurb, runs the prompt and reads sZone.

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

class ZoneForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1074;

    explicit ZoneForm(QWidget* parent = nullptr);

    // Results: closed by OK, and the zone: "?" for unknown, empty for back to editing, else the zone as
    // typed (1 to 40), trimmed.
    bool bOKFlag = false;
    QString sZone;

    QLabel* ZoneBlurb() const { return blurb_; }

    // Shows the prompt modally through the Ui seam.
    int Run();
    // The answer of an unattended run: an empty text goes back to editing, any other is set as the zone.
    void TextAnswer(const QString& text);

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OKClick();

    QLabel* blurb_ = nullptr;
    QRadioButton* optionEdit_ = nullptr;
    QRadioButton* optionUnknown_ = nullptr;
    QRadioButton* optionSet_ = nullptr;
    QLineEdit* theZone_ = nullptr;
};
