#pragma once
// The " Station Info Profiles" dialog of the station info dialog: saves the values being edited under a
// name, loads the values of a saved name, or deletes saved names, one action per showing (a delete
// showing may delete several in turn). Profiles are rows of the open log (StationInfo::ProfileSave ...),
// listed in the order the log returns them.
//
// After Setup returned true the dialog is shown (Run); afterwards bActionStatus tells whether the last
// action worked and, after a load, oStationInfoValues holds the loaded values.

#include "core/StationInfo.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class StationInfoProfiles : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1045;
    enum Action : int { ActionSave = 1, ActionLoad = 2, ActionDelete = 3 };

    explicit StationInfoProfiles(QWidget* parent = nullptr);

    StationInfo oStationInfoValues;
    bool bActionStatus = false;

    // Prepares the dialog for one action on the station values of oStationInfo; true when it is to be
    // shown. False, after its message, when there is nothing to save or no profile to load or delete.
    bool Setup(const StationInfo& oStationInfo, int iActionType);
    // Shows the dialog modally (through the Ui seam).
    void Run();

    // The answer of an unattended run: the profile name. Saving takes it as typed; a load or delete
    // picks that name and acts on it at once.
    void TextAnswer(const QString& text);

    void ActionClick();
    void CloseClick();
    void reject() override;

private:
    void CaptionsSet();
    void NameListLoad();
    bool ProfileSaveNamed(const QString& name);
    bool ProfileLoadNamed(const QString& name);
    bool ProfileDeleteNamed(const QString& name);
    void Hide();

    int iActionType = ActionSave;
    QComboBox* namesSave_ = nullptr;
    QComboBox* namesLoad_ = nullptr;
    QComboBox* names_ = nullptr;  // the one in use
    QPushButton* action_ = nullptr;
    QLabel* actionText_ = nullptr;
};
