/*
 * Shows what the callbook and the open log know about one call, and hands the address on to a
 * mailing label or a log entry. LookupCall does the main work: it clears the old result, runs the
 * cached callbook search, lists the log's QSOs with the call, and lets NeedsShow add the bands
 * still needed. Its traces steer the later clicks: lQSOIndexes ties the list's rows to log entries
 * for the double-click, and addressShown_ tells the mail button whether an address is on display.
 * Position and LoTW option are kept in TavoInfo, from which the next window starts.
 */
#include "callbook/LookupForm.h"

#include "callbook/CallbookInfo.h"
#include "callbook/LookupView.h"
#include "callbook/MCallbook.h"
#include "core/MCommon.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/Tavo.h"
#include "core/TavoInfo.h"
#include "logdb/LogEntry.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "logwindow/LogForm.h"
#include "logwindow/QSOsForm.h"
#include "platform/Twips.h"
#include "platform/Ui.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The window deletes itself on closing, and the QPointer then turns null by itself: Loaded returns
// null and the next Show builds a new window.
QPointer<LookupForm> gForm;

// Positions and sizes are in twips, 1440 to the inch, and pass through Twips before they reach a
// widget. At 96 dots per inch 15 twips make a pixel, so the width of 8460 comes to 564 pixels.
constexpr int kWidth = 8460;
constexpr int kClientHeight = 4700;
constexpr int kNeedBelowStatus = 300;
constexpr int kButtonsTop = 4200;  // the Exit and Help buttons, below the need line
constexpr int kMailingLabel = 2;
constexpr int kFromLookupWindow = 3;
const QString kWebHost = QStringLiteral("https://www.qrz.com/db/");

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}

template <typename Widget>
Widget* Make(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    // The parent owns the widget and deletes it, so the pointers kept in the form need no delete.
    auto* w = new Widget(parent);
    w->setObjectName(QLatin1String(name));
    Place(w, left, top, width, height);
    return w;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* button = Make<QPushButton>(parent, name, left, top, width, 375);
    button->setText(caption);
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height,
              bool centred)
{
    auto* label = Make<QLabel>(parent, name, left, top, width, height);
    label->setText(caption);
    if (centred)
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

void Beep()
{
    MMsgBox::BeepPlay(int(TavoInfo::Current().lLogBeepType));
}
}  // namespace

LookupForm& LookupForm::Show()
{
    if (!gForm) {
        gForm = new LookupForm;
        const TavoInfo& info = TavoInfo::Current();
        // Placed only when newly built; a window already open stays where the operator moved it.
        MCommon::WindowSetup(gForm, info.lLookupWindowTop, info.lLookupWindowLeft, 0, 0);
    }
    if (gForm->isMinimized())
        gForm->showNormal();
    gForm->show();
    gForm->raise();
    gForm->activateWindow();
    return *gForm;
}

LookupForm* LookupForm::Loaded()
{
    return gForm;
}

LookupForm::LookupForm() : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("LookupForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LookupView::kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    ControlsBuild();
    const TavoInfo& info = TavoInfo::Current();
    // ControlsBuild must have run, as it creates the action. Setting the check may fire its
    // toggled handler, which just writes the same value back to TavoInfo.
    reqIncludeLoTW_->setChecked(info.bLookupWindowIncludeLOTW);
    labelQSOStatus_->hide();
    labelQSONeed_->hide();
    commandWeb_->setVisible(info.bEnableTestFeatures);
}

LookupForm::~LookupForm() = default;

void LookupForm::ControlsBuild()
{
    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("ReqExit"));
    QMenu* options = menuBar->addMenu(QStringLiteral("&Options"));
    reqIncludeLoTW_ = options->addAction(QStringLiteral("Include &LoTW Confirmations"));
    reqIncludeLoTW_->setObjectName(QStringLiteral("ReqIncludeLoTW"));
    reqIncludeLoTW_->setCheckable(true);
    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    QAction* reqHelp = help->addAction(QStringLiteral("Lookup Window Help"));
    reqHelp->setObjectName(QStringLiteral("ReqHelp"));

    auto* client = new QWidget(this);
    client->setFixedSize(Twips::ToPixelsX(kWidth), Twips::ToPixelsY(kClientHeight));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);
    // The window takes its size from the fixed client area plus the menu bar, and the operator
    // can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    callInfo_ = Make<QPlainTextEdit>(client, "CallInfo", 180, 180, 3915, 2160);
    callInfo_->setReadOnly(true);
    // Click focus keeps the field out of the Tab order; a click still gives it the focus, which
    // eventFilter passes on.
    callInfo_->setFocusPolicy(Qt::ClickFocus);
    callInfo_->installEventFilter(this);
    cmdLookup_ = Button(client, "CmdLookup", QStringLiteral("Loo&kup"), 480, 2580, 855);
    cmdLookup_->setDefault(true);
    cmdLookup_->setAutoDefault(true);
    callsign_ = Make<QLineEdit>(client, "Callsign", 1560, 2640, 1635, 285);
    commandWeb_ = Button(client, "CommandWeb", QStringLiteral("Web"), 3400, 2580, 700);

    auto* frame = Make<QGroupBox>(client, "FrameCopy", 180, 3180, 3825, 1455);
    frame->setTitle(QStringLiteral("Copy Address"));
    cmdAddMail_ = Button(frame, "CmdAddMail", QStringLiteral("-> &Mail"), 300, 360, 855);
    Label(frame, "LabelAddMail", QStringLiteral("Create a mailing label"), 1380, 460, 2400, 195, false);
    cmdAddLog_ = Button(frame, "CmdAddLog", QStringLiteral("-> &Log"), 300, 900, 855);
    Label(frame, "LabelAddLog", QStringLiteral("Copy address to log entry"), 1380, 990, 2400, 255, false);
    // Both copy buttons stay disabled until a look-up has found an address.
    cmdAddMail_->setEnabled(false);
    cmdAddLog_->setEnabled(false);

    qsoInfo_ = Make<QListWidget>(client, "QSOInfo", 4300, 180, 3975, 2790);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setPointSizeF(8.25);
    fixed.setStyleHint(QFont::TypeWriter);
    qsoInfo_->setFont(fixed);
    // Mouse events of a list go to its viewport, so a filter on the list itself would miss the
    // button releases.
    qsoInfo_->viewport()->installEventFilter(this);
    labelQSOCount_ = Label(client, "LabelQSOCount", QString(), 4440, 3200, 3855, 195, true);
    labelQSOStatus_ = Label(client, "LabelQSOStatus", QStringLiteral("QSL Status: #Confirmed  *Out  +Worked"), 4365,
                            3500, 3855, 195, true);
    labelQSONeed_ = Label(client, "LabelQSONeed", QString(), 4320, 3800, 3855, 195, true);
    // NeedsShow relies on word wrap: without it heightForWidth gives no height for a second line.
    labelQSONeed_->setWordWrap(true);
    QPushButton* exitButton = Button(client, "CmdLookupExit", QStringLiteral("E&xit"), 5160, kButtonsTop, 975);
    QPushButton* helpButton = Button(client, "CmdHelp", QStringLiteral("&Help"), 6480, kButtonsTop, 975);

    connect(cmdLookup_, &QPushButton::clicked, this, [this] { LookupCall(callsign_->text(), false); });
    // A default button answers Return by itself only in a QDialog. This window is a plain QWidget,
    // so the key has to be connected.
    connect(callsign_, &QLineEdit::returnPressed, cmdLookup_, &QPushButton::click);
    connect(commandWeb_, &QPushButton::clicked, this, [this] { WebPageOpen(callsign_->text(), false); });
    connect(cmdAddMail_, &QPushButton::clicked, this, &LookupForm::CmdAddMailClick);
    connect(cmdAddLog_, &QPushButton::clicked, this, &LookupForm::CmdAddLogClick);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(helpButton, &QPushButton::clicked, this, [] { MHelp::HelpShowContext(kHelpContext); });
    MHelp::HelpContextSet(this, kHelpContext);
    connect(reqHelp, &QAction::triggered, this, [] { MHelp::HelpShowContext(kHelpContext); });
    // The option is stored at once but read by the next look-up; the list on display isn't built
    // again.
    connect(reqIncludeLoTW_, &QAction::toggled, this,
            [](bool on) { TavoInfo::Current().bLookupWindowIncludeLOTW = on; });
    // The signal doesn't say which button was used. It comes with the second press, so lastButton_
    // holds the button released at the end of the first click.
    connect(qsoInfo_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { QSOInfoDoubleClick(qsoInfo_->row(item), lastButton_); });
}

bool LookupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == callInfo_ && event->type() == QEvent::FocusIn) {
        // The result is never edited: the focus goes on to the Lookup button.
        cmdLookup_->setFocus();
    } else if (watched == qsoInfo_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        lastButton_ = static_cast<QMouseEvent*>(event)->button();
    }
    // Both cases only watch: the event still goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

void LookupForm::closeEvent(QCloseEvent* event)
{
    TavoInfo& info = TavoInfo::Current();
    // A minimized or maximized window isn't at its normal place, so the position saved earlier is
    // kept.
    if (!isMinimized() && !isMaximized()) {
        info.lLookupWindowTop = MFormSetup::FormTop(this);
        info.lLookupWindowLeft = MFormSetup::FormLeft(this);
    }
    info.bLookupWindowIncludeLOTW = reqIncludeLoTW_->isChecked();
    QWidget::closeEvent(event);
}

// True means the run reached its end, even when the callbook gave no answer; false means an empty
// call or an exception. With bAllowNull an empty call just resets the caption, without the beep
// and the request to fill one in.
bool LookupForm::LookupCall(const QString& sTheCall, bool bAllowNull)
{
    lQSOIndexes.clear();
    QString caption = LookupView::kCaption;
    const QString call = sTheCall.trimmed().toUpper();
    bool result = false;
    if (call.isEmpty()) {
        if (!bAllowNull) {
            Beep();
            caption = QStringLiteral(" Fill in a call first!");
        }
        setWindowTitle(caption);
        return false;
    }
    try {
        callsign_->setText(call);
        callsign_->selectAll();
        // With the call selected and the focus in the field, the next call can be typed straight
        // over it.
        callsign_->setFocus();
        qsoInfo_->clear();
        setCursor(Qt::WaitCursor);
        callInfo_->setPlainText(QStringLiteral("Searching for ") + call + QStringLiteral("..."));
        // Reset before the search, so that a search that fails leaves no claim that an address is
        // shown.
        addressShown_ = false;
        labelQSOCount_->clear();
        labelQSOStatus_->hide();
        labelQSONeed_->hide();
        // Lets the window paint "Searching for..." and the cleared fields before the search holds
        // up the event loop.
        QApplication::processEvents();

        const TavoInfo& info = TavoInfo::Current();
        CallbookInfoRef record;
        if (!MCallbook::CallbookSearchCached(call, record) || !record) {
            // The search said why it could not look; the call was not looked up, so nothing is said of it.
            callInfo_->clear();
        } else {
            bool hasAddress = false;
            QString text = LookupView::ResultText(*record, call, hasAddress);
            callInfo_->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            cmdAddMail_->setEnabled(hasAddress);
            cmdAddLog_->setEnabled(hasAddress);
            addressShown_ = hasAddress;
            caption = LookupView::Caption(*record, info.bUseKm);
        }

        // The log is searched whatever the callbook said, so the QSOs appear even when the service
        // can't be reached.
        bool listMarked = false;
        const QString logPath = Tavo::Get().sCurrentLogPath;
        if (!logPath.isEmpty()) {
            QStringList lines;
            QList<int32_t> indexes;
            QString name, qth, state;
            if (TavoDB::QSOListByCall(sTheCall, lines, indexes, name, qth, state, info.bLookupWindowIncludeLOTW)) {
                // With 4 elements the count is 3: elements 1 to 3 become rows 0 to 2.
                const int count = int(lines.size()) - 1;  // element 0 is not used
                labelQSOCount_->setText(LookupView::CountLine(count, call, logPath));
                for (int i = 1; i <= count; ++i) {
                    qsoInfo_->addItem(lines[i]);
                    // Exactly one index is added per row, so that row r always belongs to
                    // lQSOIndexes[r]; value() gives 0 should the index list be shorter than the
                    // lines.
                    lQSOIndexes.append(indexes.value(i));
                    // A line that starts with anything but a blank carries a QSL mark; one such
                    // line is enough to show the legend.
                    listMarked = listMarked || (!lines[i].isEmpty() && lines[i][0] != QLatin1Char(' '));
                }
            }
        } else {
            labelQSOCount_->setText(LookupView::CountLine(0, call, logPath));
        }
        NeedsShow(call, listMarked);
        result = true;
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't lookup call ") + sTheCall, QStringLiteral("Lookup Call"));
    }
    // Outside the try, so that the wait cursor also goes away after an exception.
    unsetCursor();
    setWindowTitle(caption);
    return result;
}

void LookupForm::NeedsShow(const QString& call, bool listMarked)
{
    QString needed;
    // The hook may be unset; the need text then stays empty, and only marks in the list can bring
    // up the legend.
    if (QSOsForm::Seams().AlertSetInfo) {
        QSOsView::CallInfo alert;
        QSOsForm::Seams().AlertSetInfo(call, TavoInfo::Current().bCallbookHeadings, alert);
        needed = alert.sNeededBands;
    }
    bool marks = listMarked;
    // The need text is searched for marks only when the list has none, as one source is enough to
    // show the legend.
    if (!needed.isEmpty() && !listMarked)
        marks = needed.contains(QLatin1Char('+')) || needed.contains(QLatin1Char('*')) || needed.contains(QLatin1Char('#'));
    labelQSOStatus_->setVisible(marks);
    // LookupCall has already hidden the need label, so an empty text needs no more work.
    if (needed.isEmpty())
        return;
    labelQSONeed_->setText(QStringLiteral("Need: ") + needed);
    // A need line wider than the label goes on in a second line; the label grows to hold it and moves up
    // as far as it must to stay clear of the buttons.
    const int height = std::max(Twips::ToPixelsY(195), labelQSONeed_->heightForWidth(labelQSONeed_->width()));
    // In twips, with the legend shown: the line wants to start at 3500 + 300 = 3800. A height of
    // 195 could start as low as 4200 - 195 = 4005, so 3800 stands; a height of 450 allows 3750 at
    // most, so the label moves up by 50. Without the legend it starts at 3500, in the legend's
    // place.
    const int top = std::min(labelQSOStatus_->y() + (marks ? Twips::ToPixelsY(kNeedBelowStatus) : 0),
                             Twips::ToPixelsY(kButtonsTop) - height);
    labelQSONeed_->setGeometry(labelQSONeed_->x(), top, labelQSONeed_->width(), height);
    labelQSONeed_->show();
}

void LookupForm::QSOInfoDoubleClick(int row, Qt::MouseButton lastButton)
{
    if (lastButton != Qt::LeftButton || qsoInfo_->count() == 0)
        return;
    // The log may have been closed since the look-up; the list on display doesn't notice that.
    if (Tavo::Get().sCurrentLogPath.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't move to entry because the log file was closed"), nullptr,
                                  QStringLiteral("Move To Entry"), 48);
        return;
    }
    LogForm* main = LogForm::Loaded();
    if (!main || main->iLogMode != 3) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't move to entry while editing or searching"), nullptr,
                                  QStringLiteral("Move to Entry"), 48);
        return;
    }
    // A look-up with an empty call clears the indexes but leaves the old rows on display, so a row
    // may have no index.
    if (row < 0 || row >= lQSOIndexes.size())
        return;
    LogRecords& selection = LogForm::MainSelection();
    if (selection.EntryLoadByIndex(lQSOIndexes[row], LogEntry::Main())) {
        int32_t current = selection.lRecordCurrent;
        main->ScrollTo(current);
    }
    main->raise();
    main->activateWindow();
}

// Each check ends the command before anything is changed. The order matters for the messages: no
// log, then no entry, then a mode in which the entry can't be filled.
void LookupForm::CmdAddLogClick()
{
    const QString title = QStringLiteral("Set Address");
    LogForm* main = LogForm::Loaded();
    if (Tavo::Get().sCurrentLogPath.isEmpty() || !main) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No log file open"), nullptr, title, 48);
        return;
    }
    // An entry being edited will do even in an empty log, since the address goes into that entry.
    if (LogForm::MainSelection().lRecordMax == 0 && !main->bDoingEdit) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No current log entry"), nullptr, title, 48);
        return;
    }
    if (!main->bDoingEdit && main->iLogMode != 3) {
        Beep();
        return;
    }
    // The call is read from the field at the click, and the main window fills the entry from it;
    // the text on display here isn't copied. If that fails, neither the frame nor the edit mode
    // changes.
    if (!main->FieldsSetFromCallbook(callsign_->text(), 2, true, false))
        return;
    main->SwitchInfoFrame(3, false);
    // An entry already in edit stays as it is; otherwise edit mode begins only after the fields
    // have been filled.
    if (!main->bDoingEdit)
        main->SetEditMode();
}

void LookupForm::CmdAddMailClick()
{
    // Lower-cased for the "not found" test below; the refusal box shows this lower-case text too.
    const QString text = callInfo_->toPlainText().trimmed().toLower();
    const QString title = QStringLiteral("Create Mailing Label");
    // A result without an address (a call not found, a service that did not answer) is no label.
    if (text.contains(QLatin1String(" not found")) || (!addressShown_ && !text.isEmpty())) {
        MMsgBox::ErrorMessageShow(text, nullptr, title, 48);
        return;
    }
    // An empty field gets here because the test above lets it pass: this is the state after a
    // callbook search that failed and cleared the text.
    if (text.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Nothing found"), nullptr, title, 48);
        return;
    }
    // The label command is a hook that may be unset; the operator is then told that the command
    // isn't available.
    if (LogForm::Seams().LabelFileAdd)
        LogForm::Seams().LabelFileAdd(kFromLookupWindow, nullptr, kMailingLabel);
    else
        LogForm::CommandNotAvailable(QStringLiteral("Create Mailing Label"));
}

bool LookupForm::WebPageOpen(const QString& sTheCall, bool bAllowNull)
{
    const QString call = sTheCall.trimmed().toUpper();
    if (call.isEmpty()) {
        if (!bAllowNull) {
            Beep();
            setWindowTitle(QStringLiteral(" Fill in a call first!"));
        }
        // An empty call counts as success only where the caller allows it. For any other call the
        // result is true, even when no callsign part was found and no page opened.
        return bAllowNull;
    }
    QString callsign, portable;
    // Only the callsign part goes into the address, without the portable part. Percent-encoding
    // keeps a character such as "/" from being read as part of the path.
    if (MVal::CallsignSplitPortable(call, true, callsign, portable) && !callsign.isEmpty())
        Ui::Current().OpenUrl(kWebHost + QString::fromLatin1(QUrl::toPercentEncoding(callsign)), windowTitle());
    return true;
}
