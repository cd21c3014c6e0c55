/*
 * Builds the two-page options dialog from small tables of names, captions and TavoInfo members,
 * fills the controls from TavoInfo::Current() and writes them back on Save. Controls are not kept
 * as members but found again by object name, so the page builders must have run before ValuesLoad,
 * and a name in a table must be the one looked up later. Font choices bypass Save and change the
 * FontInfo objects directly, so sLogFontText_ keeps the opening text of the log font for Save to
 * compare and Cancel to restore. The flags finishing_ and titleClose_ tell reject() which way the
 * dialog is being closed.
 */
#include "logwindow/LogOptions.h"

#include "core/FontInfo.h"
#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/ModelessDialog.h"
#include "core/ProgramOptions.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "core/WindowRegistry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"
#include "platform/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Ties a check box to the bool it stands for. The same row builds the box, loads it in ValuesLoad
// and stores it in SaveClick, so a new switch needs only a new row, with a name not used elsewhere
// in the dialog.
struct CheckDef {
    const char* name;
    const char* caption;
    bool TavoInfo::*member;
};

// SaveClick acts on two of these beyond storing them: the Modify button and the upper case switch
// also change an open main window.
const CheckDef kOptionChecks[] = {
    {"CheckModify", "Show Modify button", &TavoInfo::bLogShowModifyButton},
    {"CheckUTC", "Use UTC for QSO Date/Time", &TavoInfo::bUseUTC},
    {"CheckAuto", "Select new entries after Add or Import", &TavoInfo::bLogAutoSelect},
    {"CheckUpper", "Callsigns to upper case", &TavoInfo::bLogCallUpperCase},
};

const CheckDef kFieldChecks[] = {
    {"CheckTimeOff", "Show Time Off Field", &TavoInfo::bLogShowTimeOff},
    {"CheckSatellite", "Show Satellite Fields", &TavoInfo::bLogShowSatellite},
    {"CheckContest", "Show Contest Fields", &TavoInfo::bLogShowContest},
};

// One row of the field-group grid: index 1 is "Always show", index 2 (where present) "Never show".
struct GroupDef {
    const char* caption;
    const char* name;
    bool TavoInfo::*show;
    bool TavoInfo::*hide;  // null: the group cannot be hidden
};

// The two groups with a null hide member get two radio buttons in their row, the other two get
// three.
const GroupDef kGroups[] = {
    {"QSO Info", "OptionQSOFields", &TavoInfo::bLogShowQSO, nullptr},
    {"Address Info", "OptionAddressFields", &TavoInfo::bLogShowAddress, nullptr},
    {"Award Tracking Info", "OptionAwardsFields", &TavoInfo::bLogShowAwards, &TavoInfo::bLogHideAwards},
    {"My Station Info", "OptionStationFields", &TavoInfo::bLogShowStationInfo, &TavoInfo::bLogHideStationInfo},
};

// Only the name and caption are used here, so a row with a null member can be built too, provided
// the table loops never see it.
QCheckBox* Check(QWidget* parent, const CheckDef& def)
{
    auto* box = new QCheckBox(QString::fromLatin1(def.caption), parent);
    box->setObjectName(QLatin1String(def.name));
    return box;
}

// Buttons of one choice share an object name and differ only in the "index" property; Option()
// finds them by the pair.
QRadioButton* IndexedOption(QWidget* parent, const char* name, int index, const QString& caption)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QLatin1String(name));
    option->setProperty("index", index);
    return option;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, bool isDefault = false)
{
    return FormControls::Button(parent, QString::fromLatin1(caption), QString::fromLatin1(name), isDefault);
}

// Read-only because the text merely shows the chosen font: it is set from FontInfo::InfoToString
// and never read back into a font.
QLineEdit* FontBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 28);
    return box;
}

}  // namespace

LogOptions::LogOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LogOptions"));
    setWindowTitle(QStringLiteral(" Log File Display Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabStrip"));
    tabs_->addTab(OptionsPageBuild(), QStringLiteral("Options"));
    tabs_->addTab(FieldsPageBuild(), QStringLiteral("Log Fields"));
    // Connected after both pages are added, so the signal of the first addTab goes unheard. The
    // comparison ends the loop with ShowFrame, which sets iFrame_ before it turns the page: its
    // own page change arrives here with equal numbers, a click on a tab with different ones.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index + 1 != iFrame_)
            ShowFrame(index + 1);
    });

    QPushButton* save = Button(this, "CmdSave", "&Save", true);
    QPushButton* cancel = Button(this, "CmdCancel", "&Cancel");
    connect(save, &QPushButton::clicked, this, &LogOptions::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &LogOptions::CancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(FormControls::CentredRow({save, cancel, FormControls::HelpButton(this, kHelpContext)}));

    // Page 1 is already in front, so this only sets iFrame_ from 0 to 1 and puts the page's title
    // in place of the one set above.
    ShowFrame(1);
    ValuesLoad();
    MHelp::HelpContextSet(this, kHelpContext);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

QWidget* LogOptions::OptionsPageBuild()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("FrameOptions"));

    auto* logFile = new QGroupBox(QStringLiteral("Default Log File"), page);
    auto* logText = new QLineEdit(logFile);
    logText->setObjectName(QStringLiteral("LogText"));
    QPushButton* browse = Button(logFile, "CmdBrowse", "&Browse");
    connect(browse, &QPushButton::clicked, this, &LogOptions::BrowseClick);
    auto* logFileLayout = new QHBoxLayout(logFile);
    logFileLayout->addWidget(logText, 1);
    logFileLayout->addWidget(browse);

    // The button handlers below hold the raw font pointers taken from here, so these FontInfo
    // objects must not be replaced while the dialog exists.
    TavoInfo& info = TavoInfo::Current();
    struct FontDef {
        const char* box;
        const char* button;
        const char* caption;
        const char* title;
        FontInfo* font;
    };
    const FontDef fonts[] = {
        {"LogFont", "CmdLogFont", "&Log", "Log Font", info.oLogFont.get()},
        {"ScreenFont", "CmdScreenFont", "Scree&n", "Report Font", info.oReportFont.get()},
        {"PrinterFont", "CmdPrinterFont", "&Printer", "Printer Font", info.oPrinterFont.get()},
    };
    auto* logFont = new QGroupBox(QStringLiteral("Log Font"), page);
    auto* logFontLayout = new QGridLayout(logFont);
    auto* reportFonts = new QGroupBox(QStringLiteral("Report Fonts"), page);
    auto* reportFontsLayout = new QGridLayout(reportFonts);
    for (const FontDef& def : fonts) {
        // The font pointer, not the name, decides the frame: the log font stands alone and the
        // other two share "Report Fonts".
        const bool isLog = def.font == info.oLogFont.get();
        QGroupBox* frame = isLog ? logFont : reportFonts;
        QGridLayout* grid = isLog ? logFontLayout : reportFontsLayout;
        QLineEdit* box = FontBox(frame, def.box);
        QPushButton* button = Button(frame, def.button, def.caption);
        // A click into the box picks a font as the button does.
        box->installEventFilter(this);
        // eventFilter reads this property to find the button that belongs to the box.
        box->setProperty("fontButton", QVariant::fromValue(static_cast<QObject*>(button)));
        const QString title = QString::fromLatin1(def.title);
        FontInfo* font = def.font;
        // Everything is captured by value, since def and the local variables are gone when the
        // button is clicked.
        connect(button, &QPushButton::clicked, this, [this, font, box, title] {
            if (font)
                FontPick(*font, box, title);
        });
        // An empty QGridLayout already reports one row, so the first pair lands in row 1 and each
        // later pair in the next free row.
        const int row = grid->rowCount();
        grid->addWidget(box, row, 0);
        grid->addWidget(button, row, 1);
    }

    auto* options = new QGroupBox(QStringLiteral("Options"), page);
    auto* optionsLayout = new QVBoxLayout(options);
    for (const CheckDef& def : kOptionChecks)
        optionsLayout->addWidget(Check(options, def));

    auto* dateFormat = new QGroupBox(QStringLiteral("Date Format"), page);
    auto* dateLayout = new QVBoxLayout(dateFormat);
    auto* distance = new QGroupBox(QStringLiteral("Distance Format"), page);
    auto* distanceLayout = new QVBoxLayout(distance);
    // The indexes start at 1: for dates 2 means bEuroDate, for distances 2 means bUseKm.
    for (int i = 1; i <= 2; ++i) {
        QRadioButton* date = IndexedOption(dateFormat, "DateOption", i, i == 1 ? "MM/DD/YY" : "DD/MM/YY");
        // Connected to clicked, which setChecked does not emit, so the guard can choose the old
        // format again without calling itself.
        connect(date, &QRadioButton::clicked, this, &LogOptions::DateFormatGuard);
        dateLayout->addWidget(date);
        distanceLayout->addWidget(IndexedOption(distance, "DistanceOption", i, i == 1 ? "Miles" : "Kilometers"));
    }

    auto* layout = new QGridLayout(page);
    layout->addWidget(logFile, 0, 0, 1, 2);
    layout->addWidget(logFont, 1, 0);
    layout->addWidget(reportFonts, 1, 1, 2, 1);
    layout->addWidget(options, 3, 0, 2, 1);
    layout->addWidget(dateFormat, 3, 1);
    layout->addWidget(distance, 4, 1);
    return page;
}

QWidget* LogOptions::FieldsPageBuild()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("FrameFields"));

    auto* groups = new QGroupBox(QStringLiteral("Log Field Groups"), page);
    auto* grid = new QGridLayout(groups);
    const char* const headings[] = {"  Show using 'Show' button", "Always show ", "Never show "};
    // Column 0 belongs to the group captions, so heading 0 stands in column 1, above the radio
    // buttons of index 0.
    for (int column = 0; column < 3; ++column) {
        auto* heading = new QLabel(QString::fromLatin1(headings[column]), groups);
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, column + 1);
    }
    int row = 1;
    for (const GroupDef& def : kGroups) {
        grid->addWidget(new QLabel(QString::fromLatin1(def.caption), groups), row, 0);
        // All radio buttons here have the same parent and would exclude each other across the
        // rows. A button group for each row limits the choice to that row.
        auto* rowGroup = new QButtonGroup(groups);
        for (int index = 0; index < (def.hide ? 3 : 2); ++index) {
            QRadioButton* option = IndexedOption(groups, def.name, index, QString());
            rowGroup->addButton(option);
            grid->addWidget(option, row, index + 1, Qt::AlignCenter);
        }
        ++row;
    }
    // This box has no table member; ValuesLoad and SaveClick handle it by name.
    auto* showNoInfo =
        Check(groups, {"CheckShowNoInfo", " Include \"Show No Info\" as a \"Show\" button option", nullptr});
    grid->addWidget(showNoInfo, row, 0, 1, 4);

    auto* other = new QGroupBox(QStringLiteral("Other Log Fields"), page);
    auto* otherLayout = new QVBoxLayout(other);
    for (const CheckDef& def : kFieldChecks)
        otherLayout->addWidget(Check(other, def));

    auto* note = new QLabel(QStringLiteral("Note: Setting \"Always Show\" for more than one of the \"Log Field Groups\" "
                                           "may make the log window too large to fit on your screen."),
                            page);
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(groups);
    layout->addWidget(other);
    layout->addWidget(note);
    layout->addStretch();
    return page;
}

// Runs once, from the constructor. The lookups are used unchecked, so each name must belong to a
// control the page builders made, with the type asked for.
void LogOptions::ValuesLoad()
{
    const TavoInfo& info = TavoInfo::Current();
    for (const CheckDef& def : kOptionChecks)
        findChild<QCheckBox*>(QLatin1String(def.name))->setChecked(info.*def.member);
    findChild<QLineEdit*>(QStringLiteral("LogFont"))->setText(info.oLogFont->InfoToString());
    findChild<QLineEdit*>(QStringLiteral("PrinterFont"))->setText(info.oPrinterFont->InfoToString());
    findChild<QLineEdit*>(QStringLiteral("ScreenFont"))->setText(info.oReportFont->InfoToString());
    // Taken before a font can be picked. SaveClick compares the box with it to see whether the
    // font changed, and CancelClick rebuilds the font from it.
    sLogFontText_ = info.oLogFont->InfoToString();
    auto* logText = findChild<QLineEdit*>(QStringLiteral("LogText"));
    logText->setText(info.sDefaultLogName);
    // With the cursor at the end, a long path shows its file name rather than its first folders.
    logText->setCursorPosition(int(logText->text().size()));
    Option(QStringLiteral("DateOption"), info.bEuroDate ? 2 : 1)->setChecked(true);
    Option(QStringLiteral("DistanceOption"), info.bUseKm ? 2 : 1)->setChecked(true);
    // In this order, so that a group that is never shown wins over the "Show" button.
    for (const GroupDef& def : kGroups) {
        // With both flags set, index 1 is checked first and index 2 then replaces it, so the row
        // ends at "Never show". With both clear, only index 0 is checked.
        const QString name = QLatin1String(def.name);
        if (!(info.*def.show))
            Option(name, 0)->setChecked(true);
        if (info.*def.show)
            Option(name, 1)->setChecked(true);
        if (def.hide && info.*def.hide)
            Option(name, 2)->setChecked(true);
    }
    findChild<QCheckBox*>(QStringLiteral("CheckShowNoInfo"))->setChecked(info.bLogShowNoInfo);
    for (const CheckDef& def : kFieldChecks)
        findChild<QCheckBox*>(QLatin1String(def.name))->setChecked(info.*def.member);
}

LogOptions* LogOptions::ShowFor(QWidget* owner)
{
    // The pointer turns null by itself when the dialog is deleted, so a later call does not meet a
    // dead one.
    static QPointer<QDialog> open;
    return static_cast<LogOptions*>(ModelessDialog::Show(open, [] { return new LogOptions; }, owner));
}

QRadioButton* LogOptions::Option(const QString& name, int index) const
{
    // The cast is unchecked: name and index must be those of a button made by IndexedOption.
    return static_cast<QRadioButton*>(MCommon::ControlFind(this, name, index));
}

void LogOptions::ShowFrame(int iTheFrame)
{
    // A page number outside 1 to the number of tabs changes nothing, neither page nor title.
    if (iTheFrame < 1 || iTheFrame > tabs_->count())
        return;
    // Must come before setCurrentIndex, whose signal compares against it.
    iFrame_ = iTheFrame;
    if (tabs_->currentIndex() != iTheFrame - 1)
        tabs_->setCurrentIndex(iTheFrame - 1);
    setWindowTitle(iTheFrame == 1 ? QStringLiteral(" Log Options") : QStringLiteral(" Log Fields"));
}

QString LogOptions::DefaultLogName(const QString& typed)
{
    QString name = typed.trimmed();
    // " main " becomes "main.log", "main.adi" stays as it is, and an empty or blank entry stays
    // empty rather than turning into ".log".
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        name += QStringLiteral(".log");
    return name;
}

bool LogOptions::DateFormatGuard()
{
    // Example: a log is open, bEuroDate is false and DD/MM/YY is clicked. euroChosen is true and
    // euroNow false, so index 1 is checked again, the message appears and the result is false.
    // With no log open the choice stands at once.
    const bool euroChosen = !Option(QStringLiteral("DateOption"), 1)->isChecked();
    const bool euroNow = TavoInfo::Current().bEuroDate;
    if (Tavo::Get().sCurrentLogPath.isEmpty() || euroChosen == euroNow)
        return true;
    Option(QStringLiteral("DateOption"), euroNow ? 2 : 1)->setChecked(true);
    MMsgBox::ErrorMessageShow(QStringLiteral("You must close your log before you can change the date format"),
                              nullptr, QStringLiteral("Date Format"), 48);
    return false;
}

void LogOptions::FontPick(FontInfo& font, QLineEdit* box, const QString& title)
{
    QFont start;
    // SetObjectFont puts the stored font into start, so the font dialog opens on the present
    // choice. If that fails, nothing is asked.
    if (!font.SetObjectFont(start))
        return;
    const std::optional<QFont> chosen = Ui::Current().AskFont(title, start, this);
    // This writes into the options' own FontInfo, not a copy. If no font comes back or it is not
    // accepted, the box keeps its text.
    if (!chosen || !font.SetInfoFromObject(*chosen))
        return;
    box->setText(font.InfoToString());
}

bool LogOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A widget without the property yields a null button and is left to the normal handling.
        auto* button = qobject_cast<QPushButton*>(watched->property("fontButton").value<QObject*>());
        // Only the operator's own move into the box; the focus then goes to the button, so that the box
        // getting it back when the font dialog closes does not open the dialog again.
        if (button && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                       reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)) {
            button->setFocus();
            // The button is the timer's context, so the click is dropped if the button is
            // destroyed first.
            QTimer::singleShot(0, button, &QPushButton::click);  // once the focus change is over
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LogOptions::BrowseClick()
{
    // The file dialog starts from the stored default log, not from text typed but not yet saved;
    // without one it starts from the data area.
    const QString current = TavoInfo::Current().sDefaultLogName;
    QString fileName;
    if (MFiles::FileDialogOpen(MFiles::FlagFullPath, current.isEmpty() ? ProgramOptions::Current().sDataAreaName : current,
                               fileName, QStringLiteral("Log Files (*.log)|*.log|All Files (*.*)|*.*"), nullptr, this,
                               QStringLiteral("Default Log Name")))
        findChild<QLineEdit*>(QStringLiteral("LogText"))->setText(fileName);
}

void LogOptions::SaveClick()
{
    // A log may have been opened since the date format was chosen.
    if (!DateFormatGuard())
        return;
    TavoInfo& info = TavoInfo::Current();
    // Null while the main window is not loaded; the options are then stored without touching a
    // window.
    LogForm* form = LogForm::Loaded();
    // The font is applied first because it can fail: the return then leaves the dialog open with
    // no control stored yet. It is tried only when the font text differs from the opening one and
    // a main window exists.
    if (findChild<QLineEdit*>(QStringLiteral("LogFont"))->text() != sLogFontText_ && form &&
        !info.oLogFont->SetControlsFont(form))
        return;

    auto checked = [this](const char* name) { return findChild<QCheckBox*>(QLatin1String(name))->isChecked(); };
    for (const CheckDef& def : kOptionChecks)
        info.*def.member = checked(def.name);
    const auto& selection = TavoDB::Get().oMainSelection;
    // The Modify button needs an open log and at least one entry besides its own switch.
    const bool entries = !Tavo::Get().sCurrentLogPath.isEmpty() && selection && selection->lRecordMax > 0;
    if (form) {
        if (auto* modify = form->findChild<QPushButton*>(QStringLiteral("CommandModify")))
            modify->setVisible(info.bLogShowModifyButton && entries);
        // Text already in the call fields is converted at once. Turning the switch off leaves the
        // fields as they are.
        if (info.bLogCallUpperCase)
            for (const char* name : {"CallText", "StationCallText", "StationOperatorText"})
                if (QLineEdit* field = form->Field(QLatin1String(name)))
                    LogForm::FieldTextSet(field, field->text().toUpper());
    }
    for (const GroupDef& def : kGroups) {
        // Index 1 sets show, index 2 sets hide, and index 0 leaves both false, which is the "Show"
        // button case ValuesLoad reads back.
        info.*def.show = Option(QLatin1String(def.name), 1)->isChecked();
        if (def.hide)
            info.*def.hide = Option(QLatin1String(def.name), 2)->isChecked();
    }
    info.bLogShowNoInfo = checked("CheckShowNoInfo");
    for (const CheckDef& def : kFieldChecks)
        info.*def.member = checked(def.name);
    info.sDefaultLogName = DefaultLogName(findChild<QLineEdit*>(QStringLiteral("LogText"))->text());
    // Both formats are read from button 1 alone: if it is not checked, the choice counts as 2.
    info.bEuroDate = !Option(QStringLiteral("DateOption"), 1)->isChecked();
    info.bUseKm = !Option(QStringLiteral("DistanceOption"), 1)->isChecked();

    // Set before accept(), so that a close event or reject() on the way out is taken neither for
    // the title bar nor for Cancel.
    finishing_ = true;
    accept();
    // Needs the group flags stored above, so it cannot move ahead of them.
    if (form)
        form->SwitchInfoFrame(-1, false);
    info.ConfigWrite();
    // The redraw is a link that may be empty, so both the open map and the link are tested.
    const auto& refresh = WindowRegistry::Current().WorldMapRefresh;
    if (Tavo::Get().bWorldMapWindowOpen && refresh)
        refresh();
}

void LogOptions::CancelClick()
{
    // The font may have been changed by FontPick since the dialog opened; this undoes any number
    // of picks in one step.
    TavoInfo::Current().oLogFont->SetInfoFromString(sLogFontText_);
    finishing_ = true;
    QDialog::reject();
}

void LogOptions::reject()
{
    // Esc is Cancel; closing from the title bar takes nothing and puts nothing back.
    if (finishing_ || titleClose_)
        QDialog::reject();
    else
        CancelClick();
}

void LogOptions::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent calls reject() on a visible dialog, so the flag must be set before it;
    // otherwise closing from the title bar would run CancelClick.
    if (!finishing_)
        titleClose_ = true;
    QDialog::closeEvent(event);
}
