#pragma once
// What the three pages of the import options wizard share: a fixed dialog of frames above a row of
// Next / Cancel / Help buttons, bOKFlag (True only after Next; Cancel and closing the window give
// False), the focus on Next whenever the page shows, and the run through the Ui seam.
//
// A scripted answer "Text:" names the controls to set, comma-separated: "FieldOptions2" selects the
// option button FieldOptions(2), "OptionVerify" ticks a check box and "-OptionVerify" clears it,
// "OtherText=Sprint" types into a text box; then Next is pressed.

#include <QDialog>

class QAbstractButton;
class QBoxLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class ImportOptionsPage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1100;

    bool bOKFlag = false;

    // Shows the page modally; true when it was left with Next.
    bool Ask();

    void NextClick();
    void reject() override;

protected:
    ImportOptionsPage(const QString& objectName, const QString& caption);

    // A frame added below the last one, with a vertical layout for its controls.
    QGroupBox* Frame(const QString& name, const QString& caption);
    // An option button of a control array (object name plus "index"), a wrapping label, a named button.
    QRadioButton* Option(QGroupBox* frame, const char* name, int index, const QString& caption);
    QLabel* Label(QGroupBox* frame, const char* name, const QString& text);
    // The Next / Cancel / Help row under the frames, with the buttons' object names.
    void ButtonsAdd(const char* next, const char* cancel, const char* help, QWidget* into = nullptr);
    QBoxLayout* Frames() const { return frames_; }
    QAbstractButton* Control(const QString& name, int index) const;

    // Reads the page's choices when Next is pressed; false keeps the page open.
    virtual bool NextAccept() = 0;

    void showEvent(QShowEvent* event) override;

private:
    bool ApplyText(const QString& text);

    QBoxLayout* frames_ = nullptr;
    QPushButton* next_ = nullptr;
};
