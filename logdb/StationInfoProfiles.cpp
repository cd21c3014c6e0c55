/*
 * Carries out one save, load or delete of a named profile on this dialog's own copy of the station
 * values. Setup has to come before Run: it copies the caller's record, notes the action, points
 * names_ at the matching combo box and fills that box from the open log. ActionClick then passes
 * the name to a helper, which puts it into the copy and leaves the database work to StationInfo.
 * The code that ran the dialog reads the outcome from bActionStatus and the copy, because the
 * dialog itself ends as rejected whichever way it closes.
 */
#include "logdb/StationInfoProfiles.h"

#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "platform/DaoDatabase.h"
#include "platform/DaoRecordset.h"
#include "platform/RtError.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Profiles");
}  // namespace

StationInfoProfiles::StationInfoProfiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StationInfoProfiles"));
    setWindowTitle(QStringLiteral(" Station Info Profiles"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    namesSave_ = new QComboBox(this);
    namesSave_->setObjectName(QStringLiteral("ProfileNamesSave"));
    namesSave_->setEditable(true);
    // Keeps Enter from adding the typed text to the list, which holds only names read from the
    // log.
    namesSave_->setInsertPolicy(QComboBox::NoInsert);
    // Completing a typed name in another letter case would save under the old case: a name typed in
    // a new case is the name the profile is to have.
    namesSave_->completer()->setCaseSensitivity(Qt::CaseSensitive);
    namesLoad_ = new QComboBox(this);
    namesLoad_->setObjectName(QStringLiteral("ProfileNamesLoad"));
    for (QComboBox* box : {namesSave_, namesLoad_}) {
        box->setMinimumContentsLength(30);
        connect(box, &QComboBox::currentTextChanged, this, &StationInfoProfiles::CaptionsSet);
        connect(box, &QComboBox::activated, this, &StationInfoProfiles::CaptionsSet);
    }
    // CaptionsSet reads names_ unchecked, so it must point at a box from the start.
    names_ = namesSave_;

    action_ = new QPushButton(QStringLiteral("&Save"), this);
    action_->setObjectName(QStringLiteral("CmdAction"));
    // With this off and Close as the default button, Enter does not start a save, load or delete.
    action_->setAutoDefault(false);
    actionText_ = new QLabel(this);
    actionText_->setObjectName(QStringLiteral("LabelAction"));
    // Reserves room for about 60 characters, so the fixed-size dialog does not change width with
    // shorter captions.
    actionText_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CmdClose"));
    close->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("CmdHelp"));
    help->setAutoDefault(false);
    connect(action_, &QPushButton::clicked, this, &StationInfoProfiles::ActionClick);
    connect(close, &QPushButton::clicked, this, &StationInfoProfiles::CloseClick);
    connect(help, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });

    auto* grid = new QGridLayout;
    auto* label = new QLabel(QStringLiteral("Profile Name"), this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(namesSave_, 0, 1);
    // Both boxes share one grid cell; Setup shows the one that fits the action, so the layout
    // stays the same.
    grid->addWidget(namesLoad_, 0, 1);
    grid->addWidget(action_, 1, 0);
    grid->addWidget(actionText_, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    namesLoad_->hide();

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

bool StationInfoProfiles::Setup(const StationInfo& oStationInfo, int iAction)
{
    // Cleared first, so that a refused Setup cannot leave the success of an earlier showing
    // behind.
    bActionStatus = false;
    const bool shown = MMsgBox::Guarded(QStringLiteral("Couldn't initialize Station Info profiles"), kTitle, [&] {
        oStationInfo.CopyTo(oStationInfoValues, true, true);
        iActionType = iAction;
        const bool saving = iActionType == ActionSave;
        namesSave_->setVisible(saving);
        namesLoad_->setVisible(!saving);
        // Must come before CaptionsSet and NameListLoad, which both work on whichever box names_
        // points at.
        names_ = saving ? namesSave_ : namesLoad_;
        CaptionsSet();
        NameListLoad();
        if (saving && oStationInfoValues.IsNull()) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't save profile, no Station Info values are set"), nullptr,
                                      kTitle);
            return false;
        }
        // Only a load or delete needs an existing name; a save may start from an empty list, since
        // its name can be typed. The count means something only after NameListLoad.
        if (!saving && names_->count() == 0) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Can't Load/Delete profile, no saved profiles found"), nullptr,
                                      kTitle);
            return false;
        }
        return true;
    });
    if (!shown && isVisible())
        Hide();
    return shown;
}

void StationInfoProfiles::Run()
{
    adjustSize();
    Ui::RunModal(*this, [this](const QString& text) { TextAnswer(text); });
}

void StationInfoProfiles::CaptionsSet()
{
    static const char* const kCaptions[][2] = {
        {"&Save", "Save Station Info values as profile"},
        {"&Load", "Load Station Info values from profile"},
        {"&Delete", "Delete profile"},
    };
    // The rows of kCaptions follow the Action values less one: ActionDelete is 3 and takes row 2.
    // With the name Home the label reads "Delete profile 'Home'", without a name "Delete profile
    // ...". A value out of range falls back to the save row.
    const int row = iActionType >= ActionSave && iActionType <= ActionDelete ? iActionType - 1 : 0;
    action_->setText(QString::fromLatin1(kCaptions[row][0]));
    const QString text = QString::fromLatin1(kCaptions[row][1]);
    const QString name = names_->currentText();
    actionText_->setText(name.isEmpty() ? text + QStringLiteral(" ...")
                                        : text + QStringLiteral(" '") + name + QLatin1Char('\''));
}

void StationInfoProfiles::NameListLoad()
{
    // Read before the list is cleared, so that the same name can be selected again after the
    // refill.
    const QString remembered = names_->currentText();
    // Refilling would otherwise run CaptionsSet on passing states; it is called once at the end
    // instead.
    const QSignalBlocker block(names_);
    names_->clear();
    if (names_ == namesSave_)
        names_->clearEditText();
    try {
        const auto& link = StationInfo::Seams().LogDatabase;
        Dao::Database* db = link ? link() : nullptr;
        if (!db)
            throw RtException(RtErr::ObjectNotSet);
        auto rows = db->OpenRecordset(QStringLiteral("SELECT [MyInfoName] FROM [StationInfo] WHERE [MyInfoName] <> ''"),
                                      Dao::RecordsetType::Snapshot);
        int position = -1;
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QString name = rows->Value(0).toString();
            // The count before adding is the index the name is about to get. If Club, Home and
            // Field are read and Home is remembered, position becomes 1. If Home has just been
            // deleted, position stays -1 and the first name is selected.
            if (name == remembered)
                position = names_->count();
            names_->addItem(name);
        }
        if (names_->count() > 0)
            names_->setCurrentIndex(position >= 0 ? position : 0);
        // The name proposed for a save is selected, so that a name typed over it replaces it.
        if (QLineEdit* typed = names_->lineEdit())
            typed->selectAll();
    } catch (...) {
        // The failure ends here, so Setup carries on and judges the list by the names read so far.
        MMsgBox::ErrorShowCurrent(QStringLiteral("Couldn't load Station Info profile names"), kTitle);
    }
    CaptionsSet();
}

void StationInfoProfiles::ActionClick()
{
    const QString name = names_->currentText().trimmed();
    switch (iActionType) {
    case ActionSave:
        // The dialog stays open here, so a name can still be entered.
        if (name.isEmpty()) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Couldn't save profile, no name provided"), nullptr, kTitle);
            return;
        }
        bActionStatus = ProfileSaveNamed(name);
        Hide();
        break;
    case ActionLoad:
        bActionStatus = ProfileLoadNamed(name);
        Hide();
        break;
    case ActionDelete:
        // A delete keeps the dialog open and reloads the list for the next one. With two profiles,
        // two clicks that succeed empty the list, and a third reports that and closes.
        if (names_->count() > 0) {
            bActionStatus = ProfileDeleteNamed(name);
            NameListLoad();
            return;
        }
        MMsgBox::ErrorMessageShow(QStringLiteral("All saved profiles deleted"), nullptr, kTitle);
        bActionStatus = true;
        Hide();
        break;
    default: break;
    }
}

bool StationInfoProfiles::ProfileSaveNamed(const QString& name)
{
    return MMsgBox::Guarded(QStringLiteral("Couldn't save Station Info values as profile"), kTitle, [&] {
        // ProfileSave takes no argument, so the name has to be in the record before the call; load
        // and delete work the same way.
        oStationInfoValues.sInfoName = name;
        return oStationInfoValues.ProfileSave();
    });
}

bool StationInfoProfiles::ProfileLoadNamed(const QString& name)
{
    return MMsgBox::Guarded(QStringLiteral("Couldn't load Station Info values from profile"), kTitle, [&] {
        oStationInfoValues.sInfoName = name;
        return oStationInfoValues.ProfileLoad();
    });
}

bool StationInfoProfiles::ProfileDeleteNamed(const QString& name)
{
    return MMsgBox::Guarded(QStringLiteral("Couldn't delete Station Info profile"), kTitle, [&] {
        oStationInfoValues.sInfoName = name;
        return oStationInfoValues.ProfileDelete();
    });
}

void StationInfoProfiles::CloseClick()
{
    Hide();
}

// Escape and the window's close button arrive here, so they end the dialog just as Close does.
void StationInfoProfiles::reject()
{
    Hide();
}

void StationInfoProfiles::Hide()
{
    // The qualified call is needed: plain reject() is this class's override, which calls Hide
    // again without end.
    QDialog::reject();
    // Lets the window disappear from the screen before the caller goes on.
    QCoreApplication::processEvents();
}

void StationInfoProfiles::TextAnswer(const QString& text)
{
    if (iActionType == ActionSave) {
        // Only fills the box; the save itself still needs ActionClick, which trims the name.
        names_->setEditText(text);
        return;
    }
    // The match is exact, letter case included; an unknown name changes nothing and starts no
    // action.
    const int index = names_->findText(text.trimmed());
    if (index < 0)
        return;
    names_->setCurrentIndex(index);
    ActionClick();
}
