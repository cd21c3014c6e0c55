#pragma once
// The label options dialog: for QSL labels (page 1) and mailing labels (page 2) the label sheet, standard
// text labels or a custom layout, and on page 3 the fonts of standard labels and four switches for both
// label types. The controls hold copies; nothing reaches the options object until Save has checked every
// value of both sheets, and then the whole option file is written. A stock from the label library fills a
// sheet page in one step. The "Custom" buttons hide the dialog and hand over to the layout chooser, which
// refreshes the layout list (ResetLayoutNames) and shows the dialog again when it closes.
//
// Controls carry their names; those of the two sheet pages exist twice, told apart by their "index"
// property (1 QSL, 2 mailing): "LabelNames", "HCount", "HSpacing", "HMargin", "HPage", "VCount",
// "VSpacing", "VMargin", "VPage", "OptionInches", "OptionCM", "OptionPortrait", "OptionLandscape",
// "OptionLabelStandard", "OptionLabelCustom", "LayoutNames", "CmdCustomCreate"; page 3 "LabelFont" and
// "SelectFont" (indexed too), "DontUpdateQSLSent", "DontPromptForStart", "AddCallSign", "Combine";
// "TabStrip", "TabFrame1" to "TabFrame3", "CmdSave", "CmdCancel", "CmdHelp".

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class LabelsEnv : public QDialog {
    Q_OBJECT
public:
    explicit LabelsEnv(QWidget* parent = nullptr);
    ~LabelsEnv() override;

    // The one dialog, on page 1 (QSL), 2 (mailing) or 3 (options), centred over the owner and shown
    // without blocking; an open one moves to that page and comes forward.
    static LabelsEnv* ShowFor(QWidget* owner, int iWhichLayout);
    // The dialog while it exists (also while it is hidden behind the layout chooser).
    static LabelsEnv* Loaded();

    void ShowFrame(int iWhichLayout);
    int ShownFrame() const { return iShownFrame; }
    // The layout chosen on the shown sheet page ("(None)" when none); empty on the options page.
    QString GetLayoutName() const;
    // Refills the shown sheet page's layout list, keeping its choice when that layout still exists.
    void ResetLayoutNames();

    void SaveClick();
    void FontClick(int i);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SheetPage {
        QComboBox* LabelNames = nullptr;
        QLineEdit* HCount = nullptr;
        QLineEdit* HSpacing = nullptr;
        QLineEdit* HMargin = nullptr;
        QLineEdit* HPage = nullptr;
        QLineEdit* VCount = nullptr;
        QLineEdit* VSpacing = nullptr;
        QLineEdit* VMargin = nullptr;
        QLineEdit* VPage = nullptr;
        QRadioButton* OptionInches = nullptr;
        QRadioButton* OptionCM = nullptr;
        QRadioButton* OptionPortrait = nullptr;
        QRadioButton* OptionLandscape = nullptr;
        QRadioButton* OptionLabelStandard = nullptr;
        QRadioButton* OptionLabelCustom = nullptr;
        QComboBox* LayoutNames = nullptr;
        QList<QWidget*> geometry;  // what combined labels take from the QSL page
    };

    QWidget* SheetPageBuild(int i);
    QWidget* OptionsPageBuild();
    void Load();
    void StockChosen(int i);
    void LayoutChosen(int i);
    void CustomClick();
    void CombineClick();
    void CombineSet(bool bCombine);
    void CombineExplain(bool bCombine);

    QTabWidget* TabStrip = nullptr;
    std::array<QWidget*, 4> TabFrame{};
    std::array<SheetPage, 3> page_{};
    std::array<QLineEdit*, 3> LabelFont{};
    QList<QWidget*> mailFontControls_;
    QCheckBox* DontUpdateQSLSent = nullptr;
    QCheckBox* DontPromptForStart = nullptr;
    QCheckBox* AddCallSign = nullptr;
    QCheckBox* Combine = nullptr;

    bool bLoading = false;
    int iShownFrame = 0;
};
