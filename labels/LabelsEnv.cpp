/*
 * Runs the label setup dialog, with a sheet page for QSL labels, one for mailing labels and a page
 * of shared options. The constructor builds the pages and then calls Load, which copies the stored
 * settings into the widgets. From then on edits, chosen stocks and chosen fonts live only in the
 * widgets, until SaveClick has checked both sheet pages, copies them into the shared TavoInfo
 * object and writes the configuration. Sheet pages, fonts and stored sheets are all indexed 1 and
 * 2. While bLoading is set, changes made by the code itself raise no combine warning or
 * explanation.
 */
#include "labels/LabelsEnv.h"

#include "core/FontInfo.h"
#include "core/FormControls.h"
#include "core/LayoutPageInfo.h"
#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/ModelessDialog.h"
#include "core/TavoInfo.h"
#include "labels/LabelLibrary.h"
#include "layouts/LayoutSelect.h"
#include "layouts/LayoutServer.h"
#include "logwindow/LogForm.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <charconv>
#include <optional>

namespace {

constexpr int kHelpLabels = 1145;
const QString kNone = QStringLiteral("(None)");
const QString kSaveTitle = QStringLiteral("Label Setup");
const QString kCombineTitle = QStringLiteral("Combine QSL/Mailing Labels");

// Holds the one open dialog. QPointer turns null by itself when the dialog is destroyed, so a
// stale pointer is never handed out; callers get a reference because ModelessDialog::Show works on
// the slot itself.
QPointer<QDialog>& Slot()
{
    static QPointer<QDialog> open;
    return open;
}

// Returns the widget it was given, so creation, naming and assignment fit in one expression. The
// "index" property tells apart widgets that share a name on the two sheet pages; index 0 leaves it
// unset.
template <class T>
T* Named(T* widget, const char* name, int index = 0)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (index > 0)
        widget->setProperty("index", index);
    return widget;
}

// The caret goes to the end. The length is read back from the box, since a QLineEdit with a length
// limit may hold less than the text it was given.
void SetText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(int(box->text().size()));
}

// A size as the shortest text that reads back as the same single-precision value ("3.5", "1.35", "11").
QString SizeText(float value)
{
    // The shortest form of a float is well under 32 characters. std::to_chars writes no
    // terminating null, hence the explicit length, and it uses "." as the decimal point whatever
    // the locale.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The names arrive by value, so sorting leaves the caller's list alone and Load can pass the same
// one twice.
void SortedFill(QComboBox* list, QStringList names)
{
    // Stable, so names that differ only in letter case keep the order they came in.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list->clear();
    list->addItems(names);
    // Adding items to an empty combo box selects the first one; -1 takes that back, so no stock
    // looks chosen before the user picks one.
    list->setCurrentIndex(-1);
}

}  // namespace

LabelsEnv::LabelsEnv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LabelsEnv"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Registered before Load runs, so Loaded() already finds the dialog while it is being filled.
    Slot() = this;

    TabStrip = Named(new QTabWidget(this), "TabStrip");
    const char* const captions[] = {" &QSL Labels ", " &Mailing Labels ", " Label &Options "};
    // Pages count from 1, captions and tabs from 0: page 2 takes captions[1] and becomes tab 1.
    for (int i = 1; i <= 3; ++i) {
        TabFrame[size_t(i)] = i < 3 ? SheetPageBuild(i) : OptionsPageBuild();
        TabFrame[size_t(i)]->setObjectName(QStringLiteral("TabFrame%1").arg(i));
        TabStrip->addTab(TabFrame[size_t(i)], QString::fromLatin1(captions[i - 1]));
    }
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged. The comparison lets only a tab change that ShowFrame did not start itself
    // through to ShowFrame.
    connect(TabStrip, &QTabWidget::currentChanged, this, [this](int index) {
        if (index + 1 != iShownFrame)
            ShowFrame(index + 1);
    });

    auto* save = FormControls::Button(this, QStringLiteral("&Save"), QStringLiteral("CmdSave"), true);
    auto* cancel = FormControls::Button(this, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    auto* help = FormControls::HelpButton(this, kHelpLabels);
    connect(save, &QPushButton::clicked, this, &LabelsEnv::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &LabelsEnv::reject);
    auto* all = new QVBoxLayout(this);
    all->addWidget(TabStrip);
    all->addLayout(FormControls::CentredRow({save, cancel, help}));
    // Ties the dialog to the size its contents ask for, so the user cannot resize it.
    all->setSizeConstraint(QLayout::SetFixedSize);
    MHelp::HelpContextSet(this, kHelpLabels);
    // Has to come last, as it fills widgets that the lines above create.
    Load();
}

LabelsEnv::~LabelsEnv() = default;

// Null when no dialog exists. The cast holds because the constructor and the maker in ShowFor put
// only a LabelsEnv into the slot.
LabelsEnv* LabelsEnv::Loaded()
{
    return static_cast<LabelsEnv*>(Slot().data());
}

// Brings up the dialog on the given page. An open dialog is switched here, with its unsaved edits
// kept; a new one is switched inside make, after construction, because Load leaves page 1 showing.
LabelsEnv* LabelsEnv::ShowFor(QWidget* owner, int iWhichLayout)
{
    if (LabelsEnv* open = Loaded())
        open->ShowFrame(iWhichLayout);
    const auto make = [iWhichLayout] {
        auto* dialog = new LabelsEnv;
        dialog->ShowFrame(iWhichLayout);
        return dialog;
    };
    return static_cast<LabelsEnv*>(ModelessDialog::Show(Slot(), make, owner));
}

// Builds sheet page 1 (QSL) or 2 (mailing); the two differ only in their captions. Widgets added
// to p.geometry are those that CombineSet greys out on the mailing page: stock list, sheet values
// and unit. Orientation and label type are left out on purpose of that list's use, so they stay
// available there when labels are combined.
QWidget* LabelsEnv::SheetPageBuild(int i)
{
    SheetPage& p = page_[size_t(i)];
    const bool qsl = i == 1;
    auto* page = new QWidget;

    auto* stockCaption = new QLabel(QStringLiteral("Load horizontal and vertical values from library"), page);
    p.LabelNames = Named(new QComboBox(page), "LabelNames", i);
    p.LabelNames->setMinimumContentsLength(24);
    p.LabelNames->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated comes only from a choice by the user, so filling the list in Load does not
    // overwrite the stored sheet values with a stock.
    connect(p.LabelNames, &QComboBox::activated, this, [this, i] { StockChosen(i); });

    // The eight sheet values, four across and four down, each with its caption.
    auto valueFrame = [&](const char* title, std::initializer_list<std::pair<const char*, QLineEdit**>> rows) {
        // Each row carries the address of a SheetPage pointer, which is filled in as the box is
        // created; the table therefore fixes both the order on screen and which member gets which
        // box.
        auto* frame = new QGroupBox(QString::fromLatin1(title), page);
        auto* grid = new QGridLayout(frame);
        int row = 0;
        for (auto [caption, box] : rows) {
            auto* label = new QLabel(QString::fromLatin1(caption), frame);
            *box = new QLineEdit(frame);
            (*box)->setMaximumWidth((*box)->fontMetrics().averageCharWidth() * 9);
            grid->addWidget(label, row, 0);
            grid->addWidget(*box, row++, 1);
            p.geometry << label << *box;
        }
        p.geometry << frame;
        return frame;
    };
    auto* horizontal = valueFrame("Horizontal", {{"Labels per row", &p.HCount},
                                                 {"Distance between left edges of labels", &p.HSpacing},
                                                 {"Left margin", &p.HMargin},
                                                 {"Page width", &p.HPage}});
    auto* vertical = valueFrame("Vertical", {{"Labels per column", &p.VCount},
                                             {"Distance between top edges of labels", &p.VSpacing},
                                             {"Top margin", &p.VMargin},
                                             {"Page height", &p.VPage}});
    // This table copies the pointers, so it must come after both valueFrame calls have set them.
    const std::pair<QLineEdit*, const char*> names[] = {{p.HCount, "HCount"},   {p.HSpacing, "HSpacing"},
                                                        {p.HMargin, "HMargin"}, {p.HPage, "HPage"},
                                                        {p.VCount, "VCount"},   {p.VSpacing, "VSpacing"},
                                                        {p.VMargin, "VMargin"}, {p.VPage, "VPage"}};
    for (auto [box, name] : names)
        Named(box, name, i);

    auto optionFrame = [&](const QString& title, QRadioButton*& first, const char* firstName, const char* firstCaption,
                           QRadioButton*& second, const char* secondName, const char* secondCaption) {
        // Radio buttons with the same parent exclude each other. A group box for each pair keeps
        // inches/cm independent of portrait/landscape.
        auto* frame = new QGroupBox(title, page);
        auto* column = new QVBoxLayout(frame);
        first = Named(new QRadioButton(QString::fromLatin1(firstCaption), frame), firstName, i);
        second = Named(new QRadioButton(QString::fromLatin1(secondCaption), frame), secondName, i);
        column->addWidget(first);
        column->addWidget(second);
        column->addStretch();
        return frame;
    };
    auto* unit = optionFrame(QStringLiteral("Inch/cm"), p.OptionInches, "OptionInches", "inches", p.OptionCM, "OptionCM", "cm");
    p.geometry << unit << p.OptionInches << p.OptionCM;
    auto* orientation = optionFrame(QStringLiteral("Orientation"), p.OptionPortrait, "OptionPortrait", "Portrait",
                                    p.OptionLandscape, "OptionLandscape", "Landscape");

    auto* type = new QGroupBox(qsl ? QStringLiteral("QSL Label Type") : QStringLiteral("Mailing Label Type"), page);
    p.OptionLabelStandard = Named(
        new QRadioButton(qsl ? QStringLiteral("Use standard QSL labels") : QStringLiteral("Use standard mailing labels"), type),
        "OptionLabelStandard", i);
    p.OptionLabelCustom = Named(
        new QRadioButton(qsl ? QStringLiteral("Use custom QSL layout:") : QStringLiteral("Use custom mailing layout:"), type),
        "OptionLabelCustom", i);
    p.LayoutNames = Named(new QComboBox(type), "LayoutNames", i);
    p.LayoutNames->setMinimumContentsLength(20);
    p.LayoutNames->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* custom = FormControls::Button(type, QStringLiteral("Cus&tom"), QStringLiteral("CmdCustomCreate"));
    custom->setProperty("index", i);
    auto* typeGrid = new QGridLayout(type);
    typeGrid->addWidget(p.OptionLabelStandard, 0, 0, 1, 2);
    typeGrid->addWidget(p.OptionLabelCustom, 1, 0);
    typeGrid->addWidget(p.LayoutNames, 1, 1);
    typeGrid->addWidget(new QLabel(QStringLiteral("Create/Modify custom layout"), type), 2, 0);
    typeGrid->addWidget(custom, 2, 1, Qt::AlignLeft);
    connect(p.LayoutNames, &QComboBox::activated, this, [this, i] { LayoutChosen(i); });
    // Standard labels have no layout, so turning this on puts the list back to "(None)", or to the
    // first entry when findText gives -1. toggled also fires when the code checks the button, as
    // Load does. setCurrentIndex emits no activated, so LayoutChosen is not called in return.
    connect(p.OptionLabelStandard, &QRadioButton::toggled, this, [this, i](bool on) {
        if (on)
            page_[size_t(i)].LayoutNames->setCurrentIndex(std::max(0, page_[size_t(i)].LayoutNames->findText(kNone)));
    });
    connect(custom, &QPushButton::clicked, this, &LabelsEnv::CustomClick);

    auto* stockRow = new QHBoxLayout;
    stockRow->addWidget(stockCaption);
    stockRow->addWidget(p.LabelNames, 1);
    p.geometry << stockCaption << p.LabelNames;
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(horizontal);
    valueRow->addWidget(vertical);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(unit);
    optionRow->addWidget(orientation);
    optionRow->addWidget(type, 1);
    auto* column = new QVBoxLayout(page);
    column->addLayout(stockRow);
    column->addLayout(valueRow);
    column->addLayout(optionRow);
    column->addStretch();
    return page;
}

// Builds the options page with a font row for each label type and the four check boxes. The font
// boxes double as storage: the text they show is what FontClick starts from and what SaveClick
// stores.
QWidget* LabelsEnv::OptionsPageBuild()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    const char* const titles[] = {"Font for Standard QSL Labels", "Font for Standard Mailing Labels"};
    for (int i = 1; i <= 2; ++i) {
        auto* frame = new QGroupBox(QString::fromLatin1(titles[i - 1]), page);
        auto* row = new QHBoxLayout(frame);
        auto* box = Named(new QLineEdit(frame), "LabelFont", i);
        // Read-only blocks typing but not the mouse, and the event filter turns a click into a
        // call of FontClick.
        box->setReadOnly(true);
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 30);
        box->installEventFilter(this);
        auto* select = FormControls::Button(frame, QStringLiteral("&Font"), QStringLiteral("SelectFont"));
        select->setProperty("index", i);
        connect(select, &QPushButton::clicked, this, [this, i] { FontClick(i); });
        row->addWidget(box, 1);
        row->addWidget(select);
        LabelFont[size_t(i)] = box;
        // Only the mailing font is greyed out when labels are combined; the QSL font stays open to
        // change.
        if (i == 2)
            mailFontControls_ << frame << box << select;
        column->addWidget(frame);
    }
    DontUpdateQSLSent = Named(
        new QCheckBox(QStringLiteral("Don't set 'QSL Sent' dates in log entries when using 'Labels/Add QSL Label'"), page),
        "DontUpdateQSLSent");
    DontPromptForStart = Named(
        new QCheckBox(QStringLiteral("Don't prompt for starting row/column when printing labels"), page), "DontPromptForStart");
    AddCallSign = Named(new QCheckBox(QStringLiteral("Include call on standard mailing labels"), page), "AddCallSign");
    Combine = Named(new QCheckBox(QStringLiteral("Print mailing labels with QSL labels (and use QSL page layout values "
                                                 "for both)"),
                                  page),
                    "Combine");
    // clicked, unlike toggled, is not emitted by setChecked, so only the user's own click leads to
    // CombineClick.
    connect(Combine, &QCheckBox::clicked, this, &LabelsEnv::CombineClick);
    for (QCheckBox* box : {DontUpdateQSLSent, DontPromptForStart, AddCallSign, Combine})
        column->addWidget(box);
    column->addStretch();
    return page;
}

// Fills the widgets from the stored settings and the stock library. It runs once, from the
// constructor.
void LabelsEnv::Load()
{
    // Keeps CombineSet from checking the mailing list file or showing its explanation while the
    // stored state is restored.
    bLoading = true;
    MMsgBox::Guarded(QStringLiteral("Problems loading labels environment form"), QStringLiteral("Labels Environment"), [this] {
        ShowFrame(1);
        TavoInfo& info = TavoInfo::Current();
        for (int i = 1; i <= 2; ++i) {
            SheetPage& p = page_[size_t(i)];
            const LayoutPageInfo& sheet = info.oLayoutPageInfo(i);
            SetText(LabelFont[size_t(i)], sheet.oStandardFont ? sheet.oStandardFont->InfoToString() : QString());
            (sheet.bUseInches ? p.OptionInches : p.OptionCM)->setChecked(true);
            (sheet.bLandscape ? p.OptionLandscape : p.OptionPortrait)->setChecked(true);
            SetText(p.HCount, QString::number(sheet.iHCount));
            SetText(p.HSpacing, SizeText(sheet.xHSpace));
            SetText(p.HMargin, SizeText(sheet.xHMargin));
            SetText(p.HPage, SizeText(sheet.xHPage));
            SetText(p.VCount, QString::number(sheet.iVCount));
            SetText(p.VSpacing, SizeText(sheet.xVSpace));
            SetText(p.VMargin, SizeText(sheet.xVMargin));
            SetText(p.VPage, SizeText(sheet.xVPage));
            // Must come before the radio buttons are set below, since they depend on what the
            // refilled list shows.
            if (!LayoutServer::Get().LayoutDBGetLayoutNames(p.LayoutNames, sheet.sLayoutName))
                return true;
            // The custom button is checked only when the stored layout is really the one selected
            // in the list. If it is not, the standard button is checked, and its toggled handler
            // moves the list to "(None)".
            const bool custom = !sheet.sLayoutName.isEmpty() && p.LayoutNames->currentText() == sheet.sLayoutName;
            (custom ? p.OptionLabelCustom : p.OptionLabelStandard)->setChecked(true);
        }

        QStringList stocks;
        LayoutPageInfo freshPage;
        FontInfo freshFont;
        // Only the names are used here; the page and font objects are there because the call needs
        // them and are then dropped.
        if (!LabelLibrary::LabelLibraryRead(stocks, QString(), freshPage, freshFont))
            stocks.clear();
        if (stocks.isEmpty())
            stocks << QStringLiteral("(Library empty)");
        for (int i = 1; i <= 2; ++i)
            SortedFill(page_[size_t(i)].LabelNames, stocks);

        AddCallSign->setChecked(info.bLabelAddCallSign);
        Combine->setChecked(info.bLabelCombineMailAndQSL);
        // This box and the next are worded as "Don't", while the stored flags are positive, so
        // both are inverted here and again in SaveClick: a stored true for prompting shows as an
        // unchecked box.
        DontUpdateQSLSent->setChecked(!info.bLabelUpdateQSLSent);
        DontPromptForStart->setChecked(!info.bLabelPromptForStart);
        // setChecked does not reach CombineClick, so the greyed-out state has to be set by hand.
        CombineSet(Combine->isChecked());
        MCommon::FormSetup(this, -1, 0, 0, 0);
        return true;
    });
    // Placed after the guarded function rather than inside it, so a return from its middle clears
    // the flag as well.
    bLoading = false;
}

void LabelsEnv::ShowFrame(int iWhichLayout)
{
    // Any number outside 1 to 3 leads to the options page.
    if (iWhichLayout < 1 || iWhichLayout > 3)
        iWhichLayout = 3;
    // Set before the tab is switched. ShowFrame(3) stores 3 and selects tab 2; the signal then
    // arrives with index 2, 2 + 1 equals 3, and the handler does not call back in here.
    iShownFrame = iWhichLayout;
    if (TabStrip->currentIndex() != iWhichLayout - 1)
        TabStrip->setCurrentIndex(iWhichLayout - 1);
    setWindowTitle(iWhichLayout == 1   ? QStringLiteral(" QSL Labels Page Layout")
                   : iWhichLayout == 2 ? QStringLiteral(" Mailing Labels Page Layout")
                                       : QStringLiteral(" Label Options"));
}

// Gives the text just as the list shows it, so "(None)" is not turned into an empty name as it is
// in SaveClick. The options page has no layout and gives an empty string.
QString LabelsEnv::GetLayoutName() const
{
    return iShownFrame == 1 || iShownFrame == 2 ? page_[size_t(iShownFrame)].LayoutNames->currentText() : QString();
}

// Refills the layout list of the sheet page on show and leaves the other page's list as it is. The
// name shown before is passed along, and LayoutChosen then brings the radio buttons in line with
// whatever the list shows now.
void LabelsEnv::ResetLayoutNames()
{
    if (iShownFrame != 1 && iShownFrame != 2)
        return;
    SheetPage& p = page_[size_t(iShownFrame)];
    const QString shown = p.LayoutNames->currentText();
    if (LayoutServer::Get().LayoutDBGetLayoutNames(p.LayoutNames, shown))
        LayoutChosen(iShownFrame);
}

// Copies a stock into the page's widgets; nothing is stored until SaveClick. The stock starts from
// fresh objects, so a value it leaves out replaces the old text with the default instead of
// keeping it. When the read fails, no widget has been touched.
void LabelsEnv::StockChosen(int i)
{
    QStringList names;
    LayoutPageInfo stock;
    FontInfo font;
    if (!LabelLibrary::LabelLibraryRead(names, page_[size_t(i)].LabelNames->currentText(), stock, font))
        return;
    SheetPage& p = page_[size_t(i)];
    // The font box changes only when there is a font name; a stock that gives just a size or a
    // style leaves it alone.
    if (!font.sFontName.isEmpty())
        SetText(LabelFont[size_t(i)], font.InfoToString());
    (stock.bUseInches ? p.OptionInches : p.OptionCM)->setChecked(true);
    // The library has no key for orientation, so a stock resets the page to portrait.
    p.OptionPortrait->setChecked(true);
    SetText(p.HCount, QString::number(stock.iHCount));
    SetText(p.HSpacing, SizeText(stock.xHSpace));
    SetText(p.HMargin, SizeText(stock.xHMargin));
    SetText(p.HPage, SizeText(stock.xHPage));
    SetText(p.VCount, QString::number(stock.iVCount));
    SetText(p.VSpacing, SizeText(stock.xVSpace));
    SetText(p.VMargin, SizeText(stock.xVMargin));
    SetText(p.VPage, SizeText(stock.xVPage));
}

// Keeps the label type in step with the list: "(None)" means standard labels, any other entry a
// custom layout. The opposite direction is handled by the toggled connection in SheetPageBuild.
void LabelsEnv::LayoutChosen(int i)
{
    SheetPage& p = page_[size_t(i)];
    (p.LayoutNames->currentText() == kNone ? p.OptionLabelStandard : p.OptionLabelCustom)->setChecked(true);
}

void LabelsEnv::CustomClick()
{
    // Hidden, not closed: the widgets keep their unsaved edits for when the dialog is shown again.
    hide();
    // Lets the hiding take effect on screen before the chooser is loaded.
    QApplication::processEvents();
    // A chooser that cannot load has said why; the dialog comes back rather than staying hidden.
    if (!LayoutSelect::ShowChooser())
        show();
}

// Takes the font from the text in the box, lets the user change it and writes the result back as
// text. If a conversion fails or no font is chosen, the box keeps what it had.
void LabelsEnv::FontClick(int i)
{
    FontInfo font;
    font.SetInfoFromString(LabelFont[size_t(i)]->text());
    QFont start;
    if (!font.SetObjectFont(start))
        return;
    const std::optional<QFont> chosen = Ui::Current().AskFont(QStringLiteral("Labels Font"), start, this);
    if (!chosen || !font.SetInfoFromObject(*chosen))
        return;
    SetText(LabelFont[size_t(i)], font.InfoToString());
}

bool LabelsEnv::eventFilter(QObject* watched, QEvent* event)
{
    // The font is changed only through the font dialog: a click into its box opens it.
    for (int i = 1; i <= 2; ++i)
        if (watched == LabelFont[size_t(i)] && event->type() == QEvent::MouseButtonRelease &&
            LabelFont[size_t(i)]->isEnabled()) {
            // Reached only for an enabled box, so the mailing font cannot be changed this way
            // while combining has it greyed out.
            FontClick(i);
            // True ends the handling of the release here, so the line edit does not process it
            // too.
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

void LabelsEnv::CombineClick()
{
    if (!bLoading)
        CombineSet(Combine->isChecked());
}

// Applies the combine option to the widgets; the setting itself is stored only by SaveClick. It
// may refuse to switch on, in which case it unchecks the box itself.
void LabelsEnv::CombineSet(bool bCombine)
{
    // Combined labels go to "labels.out", so switching on is refused while the separate mailing
    // list still holds labels. A missing or zero-length file counts as an empty list. Switching
    // off and loading skip the check.
    if (bCombine && !bLoading) {
        const QFileInfo mailing(MFiles::AppFilePath(QStringLiteral("Mailing.out"), false));
        if (mailing.exists() && mailing.size() > 0) {
            Ui::MsgBox(QStringLiteral("Your mailing labels list is not empty.\r\n\r\nPlease print and erase it before you "
                                      "set the \"Combine Mailing/QSL Labels\" option."),
                       Ui::Exclamation, kCombineTitle);
            // The flag covers the change made by the code. The return that follows leaves the
            // mailing controls enabled, matching the box that is now unchecked.
            bLoading = true;
            Combine->setChecked(false);
            bLoading = false;
            return;
        }
    }
    // When combined, mailing labels use the QSL sheet values, so the mailing page's own values and
    // font are greyed out. Their contents remain and count again once the option is off.
    for (QWidget* control : page_[2].geometry + mailFontControls_)
        control->setEnabled(!bCombine);
    // The explanation follows a change by the user only; during Load the dialog is not yet visible
    // and bLoading is set.
    if (isVisible() && !bLoading)
        CombineExplain(bCombine);
}

// Tells the user what the new state means. The text quotes menu commands and output file names, so
// it has to be changed along with them.
void LabelsEnv::CombineExplain(bool bCombine)
{
    const QStringList lines =
        bCombine ? QStringList{QStringLiteral("QSL and Mailing labels will now be combined.  This means:"),
                               QString(),
                               QStringLiteral("Both types of labels will now share the same page layout "),
                               QStringLiteral("values defined in the QSL Labels tab."),
                               QString(),
                               QStringLiteral("Both will be written to the \"labels.out\" file."),
                               QString(),
                               QStringLiteral("Both are printed using \"Print QSL/Mailing Label List\"."),
                               QString(),
                               QStringLiteral("Both are erased using \"Erase QSL/Mailing Label List\".")}
                 : QStringList{QStringLiteral("QSL and Mailing labels will now be kept seperate.  This means:"),
                               QString(),
                               QStringLiteral("Each type of labels use their own page layout defined by"),
                               QStringLiteral("QSL Labels tab and the Mailing Labels tab."),
                               QString(),
                               QStringLiteral("Each will use a unique output file, \"labels.out\" or \"mailing.out\"."),
                               QString(),
                               QStringLiteral("Each has its own print command, \"Labels/Print QSL Label List\""),
                               QStringLiteral("or \"Labels/Print Mailing Labels List\"."),
                               QString(),
                               QStringLiteral("Each has its own erase command, \"Labels/Erase QSL Label List\""),
                               QStringLiteral("or \"Labels/Erase Mailing Labels List\".")};
    Ui::MsgBox(lines.join(QStringLiteral("\r\n")), Ui::OKOnly, kCombineTitle);
}

namespace {

// The checked values of one sheet page, kept until both pages have passed.
struct SheetValues {
    int iHCount = 0, iVCount = 0;
    float xHSpace = 0, xVSpace = 0, xHMargin = 0, xVMargin = 0, xHPage = 0, xVPage = 0;
    // Empty stands for standard labels.
    QString sLayoutName;
};

}  // namespace

// Works in two passes: the first checks both pages and writes only to local values, the second
// copies them to the shared settings. A wrong entry on the mailing page therefore leaves the
// stored QSL values untouched as well.
void LabelsEnv::SaveClick()
{
    MMsgBox::Guarded(QStringLiteral("Can't save label setup"), kSaveTitle, [this] {
        // Three elements, so that indexes 1 and 2 match page_; element 0 stays unused.
        std::array<SheetValues, 3> values;
        for (int i = 1; i <= 2; ++i) {
            const SheetPage& p = page_[size_t(i)];
            SheetValues& v = values[size_t(i)];
            const bool inches = p.OptionInches->isChecked();
            // The limits follow the unit chosen on the same page: a spacing of 12 is refused in
            // inches (limit 10) but accepted in centimetres (limit 25). The numbers are taken as
            // typed, with no conversion between units.
            const float sizeLimit = inches ? 10 : 25;
            const float pageLimit = inches ? 100 : 250;
            const QString size = inches ? QStringLiteral("10") : QStringLiteral("25");
            const QString pageSize = inches ? QStringLiteral("100") : QStringLiteral("250");
            v.sLayoutName = p.LayoutNames->currentText().trimmed();
            // "(None)" is only how the list shows the lack of a layout; it is stored as an empty
            // name.
            if (v.sLayoutName == kNone)
                v.sLayoutName.clear();
            QWidget* failed = nullptr;
            QString message;
            // The first failure wins. Once failed is set, later calls return without parsing, so
            // the message and the focus belong to the same field.
            const auto single = [&](QLineEdit* box, float& value, float minimum, float maximum, const QString& text) {
                if (failed || MVal::SingleParse(box->text(), value, minimum, maximum))
                    return;
                failed = box;
                message = text;
            };
            // The counts come first, and the column count is parsed only when the row count is
            // good.
            if (!MVal::IntegerParse(p.HCount->text(), v.iHCount, 1, 10)) {
                failed = p.HCount;
                message = QStringLiteral("Labels per row must be 1 - 10");
            } else if (!MVal::IntegerParse(p.VCount->text(), v.iVCount, 1, 1000)) {
                failed = p.VCount;
                message = QStringLiteral("Labels per column must be 1 - 1000");
            }
            single(p.HSpacing, v.xHSpace, 0, sizeLimit, QStringLiteral("Distance between left edges of labels must be 0 to ") + size);
            single(p.VSpacing, v.xVSpace, 0, sizeLimit, QStringLiteral("Distance between top edges of labels must be 0 to ") + size);
            single(p.HMargin, v.xHMargin, 0, sizeLimit, QStringLiteral("Left margin must be 0 to ") + size);
            single(p.VMargin, v.xVMargin, 0, sizeLimit, QStringLiteral("Top margin must be 0 to ") + size);
            single(p.HPage, v.xHPage, 1, pageLimit, QStringLiteral("Page width must be 1 to ") + pageSize);
            single(p.VPage, v.xVPage, 1, pageLimit, QStringLiteral("Page height must be 1 to ") + pageSize);
            // Looked at only when the numbers have passed, so a wrong number is reported ahead of
            // a missing layout.
            if (!failed && p.OptionLabelCustom->isChecked() && v.sLayoutName.isEmpty()) {
                failed = p.LayoutNames;
                message = QStringLiteral("\"Use Custom Layout\" set but no custom layout selected");
            }
            if (failed) {
                // The page must be on show before its field can take the focus. Returning here
                // skips every write and accept(), so the dialog stays open for the correction.
                ShowFrame(i);
                MMsgBox::ErrorMessageShow(message, nullptr, kSaveTitle);
                failed->setFocus();
                return true;
            }
        }

        TavoInfo& info = TavoInfo::Current();
        for (int i = 1; i <= 2; ++i) {
            const SheetPage& p = page_[size_t(i)];
            const SheetValues& v = values[size_t(i)];
            // A reference, so the assignments below change the shared settings directly; that is
            // why nothing may fail validation after this point.
            LayoutPageInfo& sheet = info.oLayoutPageInfo(i);
            sheet.iHCount = v.iHCount;
            sheet.iVCount = v.iVCount;
            sheet.xHSpace = v.xHSpace;
            sheet.xVSpace = v.xVSpace;
            sheet.xHMargin = v.xHMargin;
            sheet.xVMargin = v.xVMargin;
            sheet.xHPage = v.xHPage;
            sheet.xVPage = v.xVPage;
            sheet.sLayoutName = v.sLayoutName;
            // An existing font object is updated in place, and a new one is made only when the
            // sheet has none.
            if (!sheet.oStandardFont)
                sheet.oStandardFont = std::make_shared<FontInfo>();
            sheet.oStandardFont->SetInfoFromString(LabelFont[size_t(i)]->text());
            sheet.bUseInches = p.OptionInches->isChecked();
            sheet.bLandscape = p.OptionLandscape->isChecked();
        }
        info.bLabelAddCallSign = AddCallSign->isChecked();
        info.bLabelCombineMailAndQSL = Combine->isChecked();
        info.bLabelUpdateQSLSent = !DontUpdateQSLSent->isChecked();
        info.bLabelPromptForStart = !DontPromptForStart->isChecked();
        // The log window's menu is brought up to date only if that window exists; otherwise there
        // is nothing to change.
        if (LogForm* log = LogForm::Loaded())
            log->SetLabelsMenu(Combine->isChecked());
        // Comes after all settings are in place, so the file gets the complete set. The dialog
        // closes after the write, so an exception from it would leave the dialog open.
        info.ConfigWrite();
        accept();
        return true;
    });
}
