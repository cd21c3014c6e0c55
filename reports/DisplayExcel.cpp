/*
 * Runs one modal export dialog, from loading the settings to the finished workbook. CreateReport
 * reads the settings, settles the file name, has LayOut copy config_ into the controls and waits
 * in the modal loop; OKClick copies the controls back, saves them and hands over to
 * ExcelReportRun. Three flags link the handlers: bLaidOut_ keeps signals quiet while controls are
 * filled, bRunning_ changes what Cancel, Esc and closing do, and bCancelled_ becomes the result.
 * Field n sits at index n - 1 in both config_.fields and rows_.
 */
#include "reports/DisplayExcel.h"

#include "core/MFiles.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/LogWindowLink.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/ProgramOptions.h"
#include "core/TavoInfo.h"
#include "logdb/LogRecords.h"
#include "platform/Twips.h"
#include "platform/Ui.h"
#include "reports/MReports.h"
#include "reports/ReportExcel.h"
#include "reports/ReportOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace {

constexpr int kHelpId = 1140;
constexpr int kRowsPerColumn = 10;
constexpr int kRowStep = 375;        // twips
// A column starts at c * 5200 - 4900 twips, so column 1 begins at 300 and column 2 at 5500.
constexpr int kColumnStep = 5200;
constexpr int kColumnWidth = 4900;

struct TabInfo {
    const char* caption;
    const char* frame;
};
// The order is the tab numbering: a field with iTab 2 belongs to kTabs[1]. LayOut sizes its
// counters by this table, so a field's iTab has to stay between 1 and 3.
const TabInfo kTabs[] = {
    {"QSO Fields #1", "QSO Info Fields to Include"},
    {"QSO Fields #2", "QSO Info Fields to Include"},
    {"Station Info Fields", "Station Info Fields to Include"},
};

int X(int twips)
{
    return Twips::ToPixelsX(twips);
}

int Y(int twips)
{
    return Twips::ToPixelsY(twips);
}

// A value that is neither the right nor the left constant shows as "Center", so an odd number from
// the settings file becomes a real centre alignment at the next OK.
QString JustifyText(int justify)
{
    if (justify == DisplayExcelConfig::JustifyRight)
        return QStringLiteral("Right");
    if (justify == DisplayExcelConfig::JustifyLeft)
        return QStringLiteral("Left");
    return QStringLiteral("Center");
}

// The inverse of JustifyText. The texts must match the items ControlsBuild puts in the list, or a
// choice would silently fall through to centre.
int JustifyOf(const QString& text)
{
    if (text == QLatin1String("Left"))
        return DisplayExcelConfig::JustifyLeft;
    if (text == QLatin1String("Right"))
        return DisplayExcelConfig::JustifyRight;
    return DisplayExcelConfig::JustifyCentre;
}

}  // namespace

DisplayExcel::DisplayExcel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DisplayExcel"));
    setWindowTitle(QStringLiteral(" Brevon Display/Excel"));
    MHelp::HelpContextSet(this, kHelpId);
    ControlsBuild();
}

DisplayExcel::~DisplayExcel() = default;

QString DisplayExcel::ConfigPath()
{
    return MFiles::AppFilePath(QStringLiteral("Report.ini"), false);
}

void DisplayExcel::ControlsBuild()
{
    tabStrip_ = new QTabBar(this);
    tabStrip_->setObjectName(QStringLiteral("TabStrip"));
    tabStrip_->setDrawBase(true);
    for (const TabInfo& tab : kTabs)
        tabStrip_->addTab(QString::fromLatin1(tab.caption));
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged, and TabShow would then index into a rows_ that is still empty. When TabShow
    // itself moves the strip, tab_ still holds the old number, so this calls TabShow once more;
    // the inner call finds the strip in place and the nesting ends there.
    connect(tabStrip_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index + 1 != tab_)
            TabShow(index + 1);
    });

    frameFields_ = new QGroupBox(this);
    frameFields_->setObjectName(QStringLiteral("FrameFields"));
    for (int n = 1; n <= DisplayExcelConfig::kFieldCount; ++n) {
        Row row;
        row.select = new QCheckBox(frameFields_);
        row.select->setObjectName(QStringLiteral("FieldSelect%1").arg(n));
        row.justify = new QComboBox(frameFields_);
        row.justify->setObjectName(QStringLiteral("FieldJustify%1").arg(n));
        row.justify->addItems({QStringLiteral("Center"), QStringLiteral("Left"), QStringLiteral("Right")});
        row.autoWidth = new QCheckBox(QStringLiteral("Auto"), frameFields_);
        row.autoWidth->setObjectName(QStringLiteral("FieldAuto%1").arg(n));
        row.width = new QLineEdit(frameFields_);
        row.width->setObjectName(QStringLiteral("FieldWidth%1").arg(n));
        row.width->setAlignment(Qt::AlignRight);
        // The lambda captures the widget pointer, since row is a loop variable that is gone when
        // the signal arrives.
        QLineEdit* width = row.width;
        connect(row.autoWidth, &QCheckBox::toggled, this, [this, width](bool on) {
            if (bLaidOut_)
                width->setEnabled(!on);
        });
        rows_.append(row);
    }

    frameOptions_ = new QGroupBox(QStringLiteral("Options"), this);
    frameOptions_->setObjectName(QStringLiteral("FrameOptions"));
    commandFont_ = new QPushButton(QStringLiteral("&Font"), frameOptions_);
    commandFont_->setObjectName(QStringLiteral("CommandFont"));
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and a focused one would
    // take the Enter key from OK.
    commandFont_->setAutoDefault(false);
    textFont_ = new QLineEdit(frameOptions_);
    textFont_->setObjectName(QStringLiteral("TextFont"));
    textFont_->setReadOnly(true);
    textFont_->installEventFilter(this);
    optionMoveSome_ = new QRadioButton(QStringLiteral("Only move data for selected fields"), frameOptions_);
    optionMoveSome_->setObjectName(QStringLiteral("OptionMoveSome"));
    optionMoveAll_ = new QRadioButton(QStringLiteral("Move data for all fields, hide unselected fields"), frameOptions_);
    optionMoveAll_->setObjectName(QStringLiteral("OptionMoveAll"));
    connect(commandFont_, &QPushButton::clicked, this, &DisplayExcel::FontClick);

    frameButtons_ = new QGroupBox(this);
    frameButtons_->setObjectName(QStringLiteral("FrameButtons"));
    frameButtons_->setFlat(true);
    frameButtons_->setStyleSheet(QStringLiteral("QGroupBox#FrameButtons { border: none; }"));
    commandOK_ = new QPushButton(QStringLiteral("&OK"), frameButtons_);
    commandOK_->setObjectName(QStringLiteral("CommandOK"));
    commandOK_->setDefault(true);
    commandCancel_ = new QPushButton(QStringLiteral("&Cancel"), frameButtons_);
    commandCancel_->setObjectName(QStringLiteral("CommandCancel"));
    commandCancel_->setAutoDefault(false);
    commandHelp_ = new QPushButton(QStringLiteral("&Help"), frameButtons_);
    commandHelp_->setObjectName(QStringLiteral("CommandHelp"));
    commandHelp_->setAutoDefault(false);
    connect(commandOK_, &QPushButton::clicked, this, &DisplayExcel::OKClick);
    connect(commandCancel_, &QPushButton::clicked, this, &DisplayExcel::CancelClick);
    connect(commandHelp_, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpId); });
}

void DisplayExcel::LayOut()
{
    // Silences the automatic-width handlers while the check boxes are set below; LayOut sets the
    // enabled state of the width boxes itself.
    bLaidOut_ = false;
    int mostRows = 0;
    int mostColumns = 0;
    // One counter per tab, so that fields are numbered within their own tab although the loop runs
    // over the whole table.
    QList<int> placed(int(std::size(kTabs)), 0);
    for (int n = 1; n <= DisplayExcelConfig::kFieldCount; ++n) {
        const DisplayExcelConfig::Field& field = config_.fields[n - 1];
        const int index = placed[field.iTab - 1]++;
        // The 13th field of a tab has index 12, which gives row 12 % 10 + 1 = 3 and column 12 / 10
        // + 1 = 2, thus top 1125 and left 5500.
        const int k = index % kRowsPerColumn + 1;
        const int c = index / kRowsPerColumn + 1;
        mostRows = std::max(mostRows, index < kRowsPerColumn ? index + 1 : kRowsPerColumn);
        mostColumns = std::max(mostColumns, c);
        const int top = k * kRowStep;
        const int left = c * kColumnStep - kColumnWidth;
        Row& row = rows_[n - 1];
        row.select->setText(field.sTitle);
        row.select->setGeometry(X(left), Y(top - 30), X(1900), Y(300));
        row.select->setChecked(field.bSelected);
        row.justify->setGeometry(X(left + 1950), Y(top - 45), X(1000), Y(330));
        row.justify->setCurrentText(JustifyText(field.iJustify));
        row.autoWidth->setGeometry(X(left + 3350), Y(top - 30), X(800), Y(300));
        row.autoWidth->setChecked(field.bAuto);
        row.width->setGeometry(X(left + 4150), Y(top - 30), X(450), Y(300));
        row.width->setText(QString::number(field.iWidth));
        row.width->setCursorPosition(int(row.width->text().size()));
        row.width->setEnabled(!field.bAuto);
    }
    // The frame fits the fullest tab, so its size stays the same when tabs change. In the default
    // table the second tab has 19 fields; 10 rows and 2 columns give a width of 2 * 4900 + 350 =
    // 10150 and a height of 4350 twips.
    const int frameWidth = mostColumns * kColumnWidth + 700 - 350;
    const int frameHeight = mostRows * kRowStep + 600;
    const int tabTop = 120;
    const int tabHeight = tabStrip_->sizeHint().height();
    tabStrip_->setGeometry(X(120), Y(tabTop), X(frameWidth + 200), tabHeight);
    frameFields_->setGeometry(X(220), Y(tabTop) + tabHeight + Y(100), X(frameWidth), Y(frameHeight));
    // This is in pixels already, because sizeHint gives the strip's height in pixels. It must not
    // go through Y again.
    const int tabBottom = Y(tabTop) + tabHeight + Y(frameHeight + 300);

    // Options under the fields, the buttons centred beside them.
    const int optionsWidth = 6400;
    const int optionsHeight = 1500;
    frameOptions_->setGeometry(X(120), tabBottom + Y(100), X(optionsWidth), Y(optionsHeight));
    commandFont_->setGeometry(X(150), Y(330), X(900), Y(360));
    textFont_->setGeometry(X(1150), Y(345), X(optionsWidth - 1300), Y(330));
    optionMoveSome_->setGeometry(X(150), Y(750), X(optionsWidth - 300), Y(300));
    optionMoveAll_->setGeometry(X(150), Y(1080), X(optionsWidth - 300), Y(300));

    const int buttonsLeft = 120 + optionsWidth + 100;
    // The buttons get the width the options frame leaves: 10150 + 200 - 6400 - 100 = 3850 twips.
    // Three buttons and two gaps need 3540, so the first one starts 155 from the frame's left
    // edge.
    const int buttonsWidth = frameWidth + 200 - optionsWidth - 100;
    frameButtons_->setGeometry(X(buttonsLeft), tabBottom + Y(100), X(buttonsWidth), Y(optionsHeight));
    const int buttonWidth = 1100;
    const int gap = 120;
    const int left = (buttonsWidth - (3 * buttonWidth + 2 * gap)) / 2;
    QPushButton* buttons[] = {commandOK_, commandCancel_, commandHelp_};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setGeometry(X(left + i * (buttonWidth + gap)), Y(optionsHeight / 2 - 200), X(buttonWidth), Y(400));
    setFixedSize(X(frameWidth + 200 + 240), tabBottom + Y(100 + optionsHeight + 120));

    textFont_->setText(config_.oFont.InfoToString());
    optionMoveAll_->setChecked(config_.bMoveAll);
    optionMoveSome_->setChecked(!config_.bMoveAll);
    commandOK_->setEnabled(true);
    commandCancel_->setEnabled(true);
    // Puts back the caption that ExcelReportRun changes to "&Stop".
    commandCancel_->setText(QStringLiteral("&Cancel"));
}

void DisplayExcel::TabShow(int tab)
{
    if (tab < 1 || tab > int(std::size(kTabs)))
        return;
    if (tabStrip_->currentIndex() != tab - 1)
        tabStrip_->setCurrentIndex(tab - 1);
    tab_ = tab;
    frameFields_->setTitle(QString::fromLatin1(kTabs[tab - 1].frame));
    for (int n = 1; n <= DisplayExcelConfig::kFieldCount; ++n) {
        // Rows of other tabs are only hidden and keep their input, which is why OKClick can read
        // the whole table whatever tab is in front.
        const bool shown = config_.fields[n - 1].iTab == tab;
        const Row& row = rows_[n - 1];
        for (QWidget* w : {static_cast<QWidget*>(row.select), static_cast<QWidget*>(row.justify),
                           static_cast<QWidget*>(row.autoWidth), static_cast<QWidget*>(row.width)})
            w->setVisible(shown);
    }
}

bool DisplayExcel::CreateReport(const QString& sLogFile, std::shared_ptr<LogRecords> oTheRecords,
                                ReportOptions& oTheReportOptions, bool)
{
    try {
        sLogFile_ = sLogFile;
        records_ = std::move(oTheRecords);
        // Only the address is kept, so the caller's options must outlive the modal run;
        // ExcelReportRun reads them through it.
        request_ = &oTheReportOptions;
        bCancelled_ = false;
        bRunning_ = false;
        bLaidOut_ = false;
        if (!bConfigRead_) {
            if (!config_.Read(ConfigPath()))
                return false;
            bConfigRead_ = true;
        }
        if (oTheReportOptions.bCreateFile) {
            // An empty answer ends the call before the dialog appears. The name goes into config_
            // only and reaches the settings file when OK saves it, so cancelling later leaves the
            // remembered name in the file as it was.
            const QString name = ReportExcel::XlsxNameAsk(ReportExcel::XlsxName(config_.sLastXLSFile));
            if (name.isEmpty())
                return false;
            oTheReportOptions.sCreateFileName = name;
            config_.sLastXLSFile = name;
        }
        LayOut();
        MFormSetup::FormPlace(this, -1, 0, 0, 0);
        TabShow(1);
        // Set after LayOut, which clears it. From here on, the operator's clicks on the
        // automatic-width boxes switch the width boxes.
        bLaidOut_ = true;
        commandOK_->setFocus();
        Ui::RunModal(*this);
        // The handlers leave the outcome in bCancelled_: cancelling or closing sets it, and
        // OKClick sets it to the opposite of the export's success.
        return !bCancelled_;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't get fields to display"), QStringLiteral("Excel Report"));
        return false;
    }
}

void DisplayExcel::OKClick()
{
    if (bRunning_)
        return;
    // Works on a copy, so that a bad width or an empty selection leaves config_ untouched, even
    // for rows already read.
    QList<DisplayExcelConfig::Field> fields = config_.fields;
    bool anySelected = false;
    for (int n = 1; n <= DisplayExcelConfig::kFieldCount; ++n) {
        DisplayExcelConfig::Field& field = fields[n - 1];
        const Row& row = rows_[n - 1];
        field.bSelected = row.select->isChecked();
        anySelected = anySelected || field.bSelected;
        int width = 0;
        // The range holds for unselected rows and those with automatic width too, since their
        // numbers are saved as well.
        if (!MVal::IntegerParse(row.width->text(), width, 1, DisplayExcelConfig::kWidthMax)) {
            MMsgBox::ErrorMessageShow(QStringLiteral("Field width must be 1 to ") +
                                          QString::number(DisplayExcelConfig::kWidthMax),
                                      nullptr, QStringLiteral("Bad Field Width"));
            // A box on a hidden tab cannot take the focus: bring its tab forward first.
            TabShow(field.iTab);
            // With automatic width on, the box is disabled, and a disabled widget cannot take the
            // focus.
            row.width->setEnabled(true);
            row.width->setFocus();
            row.width->setCursorPosition(int(row.width->text().size()));
            return;
        }
        field.iWidth = width;
        field.bAuto = row.autoWidth->isChecked();
        field.iJustify = JustifyOf(row.justify->currentText());
    }
    const bool moveAll = optionMoveAll_->isChecked();
    // With "move all" an empty selection is allowed, because the fields still go out as hidden
    // columns.
    if (!moveAll && !anySelected) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No fields selected"), nullptr, QStringLiteral("Excel Report"));
        return;
    }
    config_.fields = fields;
    config_.bMoveAll = moveAll;
    // Saved before the export, so the choices do not depend on how it ends. Write reports its own
    // failure, and the export goes on either way.
    config_.Write(ConfigPath(), TavoInfo::Current().sBrevonVersion);
    commandOK_->setEnabled(false);
    const bool done = ExcelReportRun();
    // Overwrites what CancelClick may have set during the run, so the export's own result decides.
    bCancelled_ = !done;
    done ? QDialog::done(Accepted) : QDialog::done(Rejected);
    QCoreApplication::processEvents();
}

bool DisplayExcel::ExcelReportRun()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Until this is cleared, Cancel hides the dialog instead of ending it, and Esc and the close
    // box have no effect.
    bRunning_ = true;
    bool done = false;
    try {
        std::shared_ptr<ReportExcel> writer = MReports::ReportExcelCreate();
        if (writer) {
            writer->Reset();
            for (const DisplayExcelConfig::Column& c : config_.Columns())
                writer->DefineField(c.sName, c.sTitle, c.iType, c.bHide, c.iJustify, c.bAuto, c.iWidth);
            setWindowTitle(QStringLiteral(" Log ") + MFiles::FileNameOnly(sLogFile_, true));
            commandCancel_->setText(QStringLiteral("&Stop"));
            // The columns are declared between Reset and this call. If Setup fails, neither
            // Completed call is made and done stays false.
            if (writer->Setup(*request_, &config_.oFont, this)) {
                if (records_ && writer->AddDataFromRecords(*records_))
                    done = writer->Completed(true);
                else
                    writer->Completed(false);  // the unfinished workbook is thrown away
            }
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Problems creating Excel report"), QStringLiteral("Brevon Excel Report"));
        done = false;
    }
    // Stands after the catch so that an exception also ends the running state. Qt stacks override
    // cursors, so the one pushed above needs exactly one restore.
    bRunning_ = false;
    QApplication::restoreOverrideCursor();
    return done;
}

void DisplayExcel::CancelClick()
{
    bCancelled_ = true;
    LogWindowLink::Current().StopRequestSet(true);
    // Uses QDialog::done directly, since reject() is overridden here and would lead back to this
    // method. During an export the dialog is only hidden, because ExcelReportRun is still on the
    // call stack and OKClick closes the dialog when it returns.
    if (!bRunning_)
        QDialog::done(Rejected);
    else
        hide();
    QCoreApplication::processEvents();
}

void DisplayExcel::reject()
{
    // Esc cancels the dialog, but no longer stops a running export.
    if (!bRunning_)
        CancelClick();
}

void DisplayExcel::closeEvent(QCloseEvent* event)
{
    if (bRunning_) {
        event->ignore();
        return;
    }
    bCancelled_ = true;
    LogWindowLink::Current().StopRequestSet(true);
    // For a visible dialog the base class calls reject(), which reaches CancelClick because no
    // export is running.
    QDialog::closeEvent(event);
}

void DisplayExcel::FontClick()
{
    QFont font;
    // The present font is the starting choice; if it cannot be put into the object, no font dialog
    // opens.
    if (!config_.oFont.SetObjectFont(font))
        return;
    const auto chosen = Ui::Current().AskFont(QStringLiteral("Custom Report Font"), font, this);
    if (!chosen)
        return;
    // The new font is in config_ at once but is written to the file only by OK.
    config_.oFont.SetInfoFromObject(*chosen);
    textFont_->setText(config_.oFont.InfoToString());
}

bool DisplayExcel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textFont_ && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only Tab, Shift+Tab and the mouse count. Focus that returns through window activation or
        // is set by code has another reason and opens nothing.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
            commandFont_->setFocus();  // so that closing the font dialog does not ask again
            FontClick();
        }
    }
    return QDialog::eventFilter(watched, event);
}
