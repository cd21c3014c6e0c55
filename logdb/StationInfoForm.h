#pragma once
// The station info dialog: edits one station record (StationInfo::Edit runs it). It checks and
// normalises what was typed (StationInfoCheck), can fill all fields at once (empty, or from the
// own-station record of the options), save them as a named profile of the open log or load them from
// one (StationInfoProfiles), and, for batch changes, hands back two update switches.
//
// Results, read after the dialog closed: bOKFlag, oInfo (the accepted values, sInfoName empty) and the
// two switches of the "Options" frame.

#include "core/StationInfo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

class StationInfoForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1045;

    explicit StationInfoForm(QWidget* parent = nullptr);

    bool bOKFlag = false;
    StationInfo oInfo;
    bool bOptionDontReplaceData = false;
    bool bOptionDontClearData = false;

    // Captions the dialog " " + sTitle, shows the frames asked for, fills the fields from the record and
    // centres the dialog on the screen.
    void FrameSelect(const QString& sTitle, const StationInfo& oStationInfo, bool bShowFieldSetButtons,
                     bool bShowReplaceOptions);

    // The answer of an unattended run: "Name=value" pairs separated by ";" typed into the boxes, each box
    // named as its control without "Text" (Call, Operator, Latitude, Longitude, IOTA, Grid, CQZone,
    // ITUZone, City, State, County), and Country, which picks the entry of that main prefix or name.
    void TextAnswer(const QString& text);

    // The buttons and menu items.
    void OKClick();
    void CancelClick();
    void ClearClick();
    void LoadClick();
    void ProfileSaveClick();
    void ProfileLoadClick();
    void ProfileDeleteClick();

    void accept() override;
    void reject() override;

    // Lets StationInfo::Edit run this dialog and the profile methods reach the open log.
    static void LinksInstall();

private:
    void FieldsFill(const StationInfo& oStationInfo);
    bool FieldsValidate();
    QLineEdit* BoxOf(int which) const;
    void FocusAtEnd(QLineEdit* box);
    void CountryByIndex(int index);

    QLineEdit* boxes_[11] = {};
    QComboBox* country_ = nullptr;
    QGroupBox* fieldButtons_ = nullptr;
    QGroupBox* options_ = nullptr;
    QCheckBox* dontReplace_ = nullptr;
    QCheckBox* dontClear_ = nullptr;
    int usaEntry_ = -1;
    int canadaEntry_ = -1;
};
