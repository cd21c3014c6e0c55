/*
 * Builds the backup settings form, fills it from the shared TavoInfo object and writes it back on
 * OK. The constructor makes the controls first and loads their values near its end, so each box
 * exists before it is filled. OKClick parses into local variables and touches TavoInfo only after
 * its three checks have passed; a failed check goes through Refuse, which leaves the form open.
 * BrowseClick changes just the text of the folder box, so a chosen folder counts only once OK
 * stores it. ShowFor is the way in for other windows and keeps track of the open form.
 */
#include "core/BackupOptions.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFolderBrowser.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/ModelessDialog.h"
#include "core/OptionLine.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Backup Options");

// The width is that of "00000" in the box's own font plus 12 pixels, so it grows with the font. It
// does not limit what can be typed: the range is checked in OKClick. The parent widget owns the
// box.
QLineEdit* NumberBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return box;
}
}  // namespace

BackupOptions::BackupOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupOptions"));
    setWindowTitle(QStringLiteral(" Backup Optons"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    enabled_ = new QCheckBox(QStringLiteral("Backup log every"), this);
    enabled_->setObjectName(QStringLiteral("BackupEnabled"));
    period_ = NumberBox(this, "BackupPeriod");
    count_ = NumberBox(this, "BackupCount");
    beforeImport_ = new QCheckBox(QStringLiteral("Backup log before imports"), this);
    beforeImport_->setObjectName(QStringLiteral("BackupBeforeImport"));
    optionsFiles_ = new QCheckBox(QStringLiteral("Backup option settings files (*.ini)"), this);
    optionsFiles_->setObjectName(QStringLiteral("BackupOptionsFiles"));

    // Made without a parent; the addLayout call on the dialog's layout below takes ownership of
    // it.
    auto* grid = new QGridLayout;
    grid->addWidget(enabled_, 0, 0);
    grid->addWidget(period_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("days"), this), 0, 2);
    auto* countLabel = new QLabel(QStringLiteral("Number of backups to retain"), this);
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(countLabel, 1, 0);
    grid->addWidget(count_, 1, 1);
    grid->addWidget(beforeImport_, 2, 0, 1, 3);
    grid->addWidget(optionsFiles_, 3, 0, 1, 3);
    // Column 3 holds no widget. It takes up the spare width, so that the number boxes stay next to
    // their labels.
    grid->setColumnStretch(3, 1);

    auto* location = new QGroupBox(QStringLiteral("Backup Location"), this);
    location->setObjectName(QStringLiteral("FrameLocation"));
    destination_ = new QLineEdit(location);
    destination_->setObjectName(QStringLiteral("Destination"));
    destination_->setMinimumWidth(destination_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    QPushButton* browse = FormControls::Button(location, QStringLiteral("&Browse"), QStringLiteral("CmdBrowse"));
    auto* locationLayout = new QHBoxLayout(location);
    locationLayout->addWidget(destination_, 1);
    locationLayout->addWidget(browse);

    QPushButton* ok = FormControls::Button(this, QStringLiteral("&OK"), QStringLiteral("CmdOK"), true);
    QPushButton* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    connect(ok, &QPushButton::clicked, this, &BackupOptions::OKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &BackupOptions::BrowseClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(location);
    layout->addLayout(FormControls::CentredRow({ok, cancel, FormControls::HelpButton(this, kHelpContext)}));

    // Not const: an empty backup folder is filled in below, in the shared settings themselves,
    // before the box shows it.
    TavoInfo& info = TavoInfo::Current();
    enabled_->setChecked(info.bLogBackupPeriodic);
    beforeImport_->setChecked(info.bLogBackupBeforeImport);
    optionsFiles_->setChecked(info.bLogBackupOptions);
    // A first use proposes the data folder's backup folder, and keeps it even if the dialog is cancelled.
    if (info.sLogBackupLocation.isEmpty())
        info.sLogBackupLocation = ProgramOptions::Current().sDataAreaName + QStringLiteral("/Backups");
    destination_->setText(info.sLogBackupLocation);
    period_->setText(QString::number(info.iLogBackupPeriod));
    count_->setText(QString::number(info.iLogBackupCount));
    for (QLineEdit* box : {destination_, period_, count_})
        box->setCursorPosition(int(box->text().size()));

    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

BackupOptions* BackupOptions::ShowFor(QWidget* owner)
{
    // Lives across calls and turns null by itself when the dialog is destroyed, so a closed and
    // deleted form is not used again. The static_cast below holds because the factory passed with
    // this pointer makes nothing but a BackupOptions.
    static QPointer<QDialog> open;
    return static_cast<BackupOptions*>(ModelessDialog::Show(open, [] { return new BackupOptions; }, owner));
}

// Returns nothing, so OKClick can report and leave in one statement, "return Refuse(...)". The
// message comes first and the focus is set after it, which leaves the operator in the box to
// correct.
void BackupOptions::Refuse(const QString& message, QLineEdit* box)
{
    MMsgBox::ErrorMessageShow(message, nullptr, kTitle, 48);
    box->setFocus();
    box->setCursorPosition(int(box->text().size()));
}

void BackupOptions::OKClick()
{
    // Both numbers are checked even while periodic backups are off: they are stored either way.
    int32_t lowest = 0;
    // OptionBounds writes both limits through these variables and they are reused for the second
    // number. Each message therefore has to be built before the next OptionBounds call. With
    // limits 1 and 30, say, the first one would read "Backup Period must be 1-30 days".
    int32_t highest = 0;
    int period = 0;
    OptionBounds(QStringLiteral("LogBackupPeriod"), lowest, highest);
    if (!MVal::IntegerParse(period_->text(), period, lowest, highest))
        return Refuse(QStringLiteral("Backup Period must be %1-%2 days").arg(lowest).arg(highest), period_);
    int count = 0;
    OptionBounds(QStringLiteral("LogBackupCount"), lowest, highest);
    if (!MVal::IntegerParse(count_->text(), count, lowest, highest))
        return Refuse(QStringLiteral("Backup Count must be %1-%2").arg(lowest).arg(highest), count_);
    // Blanks at both ends are dropped before the test and before storing, so a folder of blanks
    // alone counts as empty and is refused.
    const QString folder = destination_->text().trimmed();
    if (folder.isEmpty())
        return Refuse(QStringLiteral("Please specify a backup folder"), destination_);

    // From here on nothing can be refused: the settings change together, are written, and then the
    // dialog closes.
    TavoInfo& info = TavoInfo::Current();
    info.bLogBackupPeriodic = enabled_->isChecked();
    info.iLogBackupPeriod = period;
    info.iLogBackupCount = count;
    info.bLogBackupBeforeImport = beforeImport_->isChecked();
    info.bLogBackupOptions = optionsFiles_->isChecked();
    info.sLogBackupLocation = folder;
    info.ConfigWrite();
    accept();
}

void BackupOptions::BrowseClick()
{
    // Receives the choice apart from the box, which keeps its text when FolderBrowse returns
    // false.
    QString folder;
    if (MFolderBrowser::FolderBrowse(destination_->text(), QStringLiteral("Select a folder for backups"), folder, this))
        destination_->setText(folder);
}
