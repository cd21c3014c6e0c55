#pragma once
// The Report Options dialog: asks the operator what a report request left open. Only the parts the
// request asks for are shown, stacked top-down and sized to their content: which entries, modes and
// bands, the report's own option check boxes and buttons, the destination. OK writes the answers into
// the request (after checking that a destination and a band or mode were chosen); Cancel writes nothing.
//
// Controls carry their names as object names: the frames "FrameSource", "FrameBandsModes",
// "FrameOptions", "FrameDestination", "FrameWhere", "FrameButtons"; "AllRecords", "SelectedRecords";
// "BandMode", "OptionCheckBox", "OptionButton" (with an "index" property); "OptionsComment"; "Screen",
// "File", "Printer"; "CmdOK", "CmdCancel", "CmdHelp" (index 0 in the destination frame, 1 in the row).

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class ReportOptions;

class ReportOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit ReportOptionsForm(QWidget* parent = nullptr);

    bool bOKFlag = false;

    // Keeps the request and lays the dialog out for it.
    void FrameSelect(ReportOptions& oSuppliedOptions);

    QCheckBox* BandMode(int i) const { return bandModes_[i - 1]; }
    QCheckBox* OptionCheckBox(int i) const { return checkBoxes_[i - 1]; }
    QRadioButton* OptionButton(int i) const { return optionButtons_[i - 1]; }

    // An unattended answer: a comma-separated list of the controls to check, by object name with the
    // index of an indexed control appended ("AllRecords,OptionButton2,BandMode5"); a "-" before a name
    // unchecks it. False, changing nothing more, at a name the dialog does not show.
    bool ApplyText(const QString& text);

    // The band-mode captions and tips, index 1-24.
    static QString BandModeCaption(int i);

private:
    void Build();
    void OKClicked();
    void CancelClicked();
    void HelpClicked();
    // Places a part at left 200 below the running bottom edge and widens the running width.
    void PartPlace(QWidget* part, int widthTwips, int heightTwips);
    int OptionsLayout();

    ReportOptions* oSuppliedOptions_ = nullptr;
    int bottom_ = 0;
    int width_ = 0;

    QGroupBox* frameSource_ = nullptr;
    QRadioButton* allRecords_ = nullptr;
    QRadioButton* selectedRecords_ = nullptr;
    QGroupBox* frameBandsModes_ = nullptr;
    QCheckBox* bandModes_[24] = {};
    QGroupBox* frameOptions_ = nullptr;
    QLabel* optionsComment_ = nullptr;
    QCheckBox* checkBoxes_[4] = {};
    QRadioButton* optionButtons_[3] = {};
    QWidget* frameDestination_ = nullptr;
    QGroupBox* frameWhere_ = nullptr;
    QCheckBox* screen_ = nullptr;
    QCheckBox* file_ = nullptr;
    QCheckBox* printer_ = nullptr;
    QWidget* frameButtons_ = nullptr;
};
