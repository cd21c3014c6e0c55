/*
 * Builds the dialog for what a report request leaves open and carries the answers back into it.
 * The constructor creates every control once through Build; FrameSelect then shows the parts the
 * request wants, fills them from it and stacks them with PartPlace, which keeps the running bottom
 * edge and width that finally size the window. OKClicked checks the choices, writes them into the
 * request and sets bOKFlag, which the caller tests after the dialog closes. The form keeps only a
 * pointer to the request, so FrameSelect must come before OK and the request must outlive the
 * dialog.
 */
#include "reports/ReportOptionsForm.h"

#include "core/FormControls.h"
#include "core/MFormSetup.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "logdb/LogRecords.h"
#include "logdb/TavoDB.h"
#include "platform/Twips.h"
#include "reports/ReportOptions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Sizes here are in twips, 1440 to the inch, and become pixels only in Px and Place; mixing the
// two units would break the layout at other screen scales.
constexpr int kBoxWidth = 915;
constexpr int kBoxHeight = 255;
// The last column starts at 5280 and is 915 wide, so it ends at 6195 and leaves 60 before the
// frame's edge.
constexpr int kBandsWidth = 6255;
// 1380 is the top of the fourth row, 360 + 3 * 340; one box height and a margin of 150 make 1785.
constexpr int kBandsHeight = 1380 + kBoxHeight + 150;
constexpr int kSourceWidth = 3600;
constexpr int kSourceHeight = 1000;
constexpr int kOptionsWidth = 3600;
constexpr int kDestinationWidth = 3600;
// Must hold both the Printer box, ending at 940 + 255 = 1195, and the third stacked button, ending
// at 930 + 375 = 1305.
constexpr int kDestinationHeight = 1320;
constexpr int kButtonWidth = 1000;
constexpr int kButtonHeight = 375;
constexpr int kButtonGap = 120;
// One left edge for each column of four boxes; the first column, with the mode classes, is set
// wider than the band columns.
constexpr int kColumnLefts[] = {300, 1440, 2400, 3360, 4320, 5280};

// Row i - 1 holds the caption and the tool tip of index i. The order is tied to the bits of
// lBandsModesSelected and the values of iBandsModes, so moving a row changes what a stored choice
// means.
const char* const kCaptions[24][2] = {
    {"Mixed", ""},        {"Phone", ""},         {"CW", ""},           {"Data", ""},
    {"160m", "1.8 mHz"},  {"80m", "3.5 mHz"},    {"40m", "7 mHz"},     {"30m", "10.15 mHz"},
    {"20m", "14 mHz"},    {"17m", "18.068 mHz"}, {"15m", "21 mHz"},    {"12m", "24.89 mHz"},
    {"10m", "28 mHz"},    {"6m", "50 mHz"},      {"2m", "144 mHz"},    {"125cm", "222 mHz"},
    {"70cm", "420 mHz"},  {"35cm", "902 mHz"},   {"23cm", "1240 mHz"}, {"13cm", "2.3 gHz"},
    {"9cm", "3.4 gHz"},   {"6cm", "5.7 gHz"},    {"3cm", "10 gHz"},    {"12mm", "24 gHz"},
};

int Px(int twips)
{
    return Twips::ToPixelsX(twips);
}

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(Px(left), Twips::ToPixelsY(top), Px(width), Twips::ToPixelsY(height));
}

// Goes back from pixels to twips for a control whose height Qt worked out, so that the layout can
// go on counting in twips.
int HeightTwips(const QWidget* widget)
{
    return int(Twips::FromPixelsY(widget->height()));
}

}  // namespace

ReportOptionsForm::ReportOptionsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportOptionsForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    // Comes after setFont, because Build derives the plain font of the options comment from the
    // dialog's own.
    Build();
}

QString ReportOptionsForm::BandModeCaption(int i)
{
    return i >= 1 && i <= 24 ? QString::fromLatin1(kCaptions[i - 1][0]) : QString();
}

// Runs once, from the constructor. Controls are owned by their Qt parents, so the member pointers
// are never deleted here, and which of them are seen is left to FrameSelect.
void ReportOptionsForm::Build()
{
    frameSource_ = new QGroupBox(QStringLiteral("Which Entries?"), this);
    frameSource_->setObjectName(QStringLiteral("FrameSource"));
    allRecords_ = new QRadioButton(QStringLiteral("All log entries"), frameSource_);
    allRecords_->setObjectName(QStringLiteral("AllRecords"));
    selectedRecords_ = new QRadioButton(QStringLiteral("Currently selected log entries"), frameSource_);
    selectedRecords_->setObjectName(QStringLiteral("SelectedRecords"));
    Place(allRecords_, 200, 300, kSourceWidth - 400, kBoxHeight);
    Place(selectedRecords_, 200, 620, kSourceWidth - 400, kBoxHeight);

    frameBandsModes_ = new QGroupBox(QStringLiteral("Modes/Bands"), this);
    frameBandsModes_->setObjectName(QStringLiteral("FrameBandsModes"));
    for (int i = 1; i <= 24; ++i) {
        auto* box = new QCheckBox(BandModeCaption(i), frameBandsModes_);
        box->setObjectName(QStringLiteral("BandMode"));
        box->setProperty("index", i);
        box->setToolTip(QString::fromLatin1(kCaptions[i - 1][1]));
        // Indexes run down the columns: 14 gives column 13 / 4 = 3 and row 13 % 4 = 1, so 6m
        // stands at left 3360, top 700.
        Place(box, kColumnLefts[(i - 1) / 4], 360 + ((i - 1) % 4) * 340, kBoxWidth, kBoxHeight);
        bandModes_[i - 1] = box;
    }

    frameOptions_ = new QGroupBox(QStringLiteral("Options"), this);
    frameOptions_->setObjectName(QStringLiteral("FrameOptions"));
    optionsComment_ = new QLabel(frameOptions_);
    optionsComment_->setObjectName(QStringLiteral("OptionsComment"));
    QFont plain = font();
    plain.setBold(false);
    optionsComment_->setFont(plain);
    optionsComment_->setWordWrap(true);
    optionsComment_->hide();
    // A button group is exclusive by default, so at most one of the three option buttons is
    // checked.
    auto* buttons = new QButtonGroup(this);
    for (int i = 1; i <= 4; ++i) {
        checkBoxes_[i - 1] = new QCheckBox(frameOptions_);
        checkBoxes_[i - 1]->setObjectName(QStringLiteral("OptionCheckBox"));
        checkBoxes_[i - 1]->setProperty("index", i);
        checkBoxes_[i - 1]->hide();
    }
    for (int i = 1; i <= 3; ++i) {
        optionButtons_[i - 1] = new QRadioButton(frameOptions_);
        optionButtons_[i - 1]->setObjectName(QStringLiteral("OptionButton"));
        optionButtons_[i - 1]->setProperty("index", i);
        optionButtons_[i - 1]->hide();
        buttons->addButton(optionButtons_[i - 1]);
    }

    frameDestination_ = new QWidget(this);
    frameDestination_->setObjectName(QStringLiteral("FrameDestination"));
    frameWhere_ = new QGroupBox(QStringLiteral("Destination"), frameDestination_);
    frameWhere_->setObjectName(QStringLiteral("FrameWhere"));
    Place(frameWhere_, 0, 0, kDestinationWidth - kButtonWidth - 200, kDestinationHeight);
    screen_ = new QCheckBox(QStringLiteral("Screen"), frameWhere_);
    screen_->setObjectName(QStringLiteral("Screen"));
    screen_->setChecked(true);
    file_ = new QCheckBox(QStringLiteral("File"), frameWhere_);
    file_->setObjectName(QStringLiteral("File"));
    printer_ = new QCheckBox(QStringLiteral("Printer"), frameWhere_);
    printer_->setObjectName(QStringLiteral("Printer"));
    Place(screen_, 200, 300, 1800, kBoxHeight);
    Place(file_, 200, 620, 1800, kBoxHeight);
    Place(printer_, 200, 940, 1800, kBoxHeight);

    frameButtons_ = new QWidget(this);
    frameButtons_->setObjectName(QStringLiteral("FrameButtons"));
    const char* const captions[] = {"&OK", "&Cancel", "&Help"};
    const char* const names[] = {"CmdOK", "CmdCancel", "CmdHelp"};
    // Two sets of the same three buttons: set 0 is stacked beside the destination, set 1 lies in a
    // row of its own. They share object names, so only the "index" property and the parent tell
    // them apart, and FrameSelect shows just one set.
    for (int set = 0; set < 2; ++set) {
        for (int b = 0; b < 3; ++b) {
            auto* button = new QPushButton(QString::fromLatin1(captions[b]), set == 0 ? frameDestination_ : frameButtons_);
            button->setObjectName(QString::fromLatin1(names[b]));
            button->setProperty("index", set);
            // Push buttons in a QDialog are auto-default, which would let whichever has the focus
            // take Enter; FrameSelect names the default button itself.
            button->setAutoDefault(false);
            if (set == 0)
                Place(button, kDestinationWidth - kButtonWidth, 60 + b * (kButtonHeight + 60), kButtonWidth, kButtonHeight);
            else
                Place(button, b * (kButtonWidth + kButtonGap), 0, kButtonWidth, kButtonHeight);
            if (b == 0)
                connect(button, &QPushButton::clicked, this, &ReportOptionsForm::OKClicked);
            else if (b == 1)
                connect(button, &QPushButton::clicked, this, &ReportOptionsForm::CancelClicked);
            else
                connect(button, &QPushButton::clicked, this, &ReportOptionsForm::HelpClicked);
        }
    }
    frameButtons_->resize(Px(3 * kButtonWidth + 2 * kButtonGap), Twips::ToPixelsY(kButtonHeight));
}

void ReportOptionsForm::PartPlace(QWidget* part, int widthTwips, int heightTwips)
{
    // Each part leaves a gap of 100 above it: a first part 1000 high stands at 100 and ends at
    // 1100, so the next one starts at 1200.
    const int top = bottom_ + 100;
    Place(part, 200, top, widthTwips, heightTwips);
    part->show();
    bottom_ = top + heightTwips;
    width_ = std::max(width_, widthTwips);
}

// Sizes the options frame from its captions and stacks the comment, check boxes and option buttons
// in it. `top` is the running position inside the frame, as bottom_ is for the dialog.
int ReportOptionsForm::OptionsLayout()
{
    ReportOptions& request = *oSuppliedOptions_;
    const QFontMetrics metrics(font());
    int width = kOptionsWidth;
    int widest = -1;
    auto measure = [&](const QString& caption) {
        const int w = int(Twips::FromPixelsX(metrics.horizontalAdvance(caption))) + 300;
        // Starting from -1, the first caption already replaces kOptionsWidth, also with a smaller
        // value: a text of 1000 twips gives w = 1300 and a frame of 2100. The control gets width -
        // 400 = 1700, which leaves 700 beside the text for the check mark.
        if (w > widest) {
            widest = w;
            width = w + 800;
        }
    };
    for (int i = 1; i <= request.iOptionCheckBoxCount(); ++i)
        measure(request.sOptionCheckBoxText(i));
    for (int i = 1; i <= request.iOptionButtonCount(); ++i)
        measure(request.sOptionButtonText(i));

    int top = 360;
    if (!request.sOptionsComment().isEmpty()) {
        optionsComment_->setText(request.sOptionsComment());
        // The width must be fixed before adjustSize, which then finds the height of the wrapped
        // text; the first control goes 100 below it.
        optionsComment_->setFixedWidth(Px(width - 400));
        optionsComment_->adjustSize();
        optionsComment_->move(Px(200), Twips::ToPixelsY(360));
        optionsComment_->show();
        top = HeightTwips(optionsComment_) + 360 + 100;
    }
    // Each shown box or button takes the frame's width and the next place down.
    auto stack = [&](QAbstractButton* control, const QString& caption, bool value) {
        control->setText(caption);
        control->setChecked(value);
        Place(control, 200, top, width - 400, kBoxHeight);
        control->show();
        top += kBoxHeight + 100;
    };
    const int boxes = request.iOptionCheckBoxCount();
    const bool boxesShown = boxes >= 1 && boxes <= 4;
    for (int i = 1; boxesShown && i <= boxes; ++i)
        stack(checkBoxes_[i - 1], request.sOptionCheckBoxText(i), request.bOptionCheckBoxValue(i));
    const int options = request.iOptionButtonCount();
    if (options >= 1 && options <= 3) {
        // Sets the option buttons off from the check boxes; without boxes above them no extra gap
        // is needed.
        if (boxesShown)
            top += 75;
        for (int i = 1; i <= options; ++i)
            stack(optionButtons_[i - 1], request.sOptionButtonText(i), request.bOptionButtonValue(i));
    }
    // Two boxes and no comment bring top to 360 + 2 * 355 = 1070, so the frame becomes 1170 high.
    PartPlace(frameOptions_, width, top + 100);
    return width;
}

void ReportOptionsForm::FrameSelect(ReportOptions& oSuppliedOptions)
{
    oSuppliedOptions_ = &oSuppliedOptions;
    ReportOptions& request = oSuppliedOptions;
    MHelp::HelpContextSet(this, request.iHelpID);
    // PartPlace adds to both values, so they have to start from zero for each layout.
    bottom_ = 0;
    width_ = 0;
    setWindowTitle(QLatin1Char(' ') + request.sTitle);

    frameSource_->setVisible(request.bGetSource);
    if (request.bGetSource) {
        const auto& main = TavoDB::Get().oMainSelection;
        // A main selection without entries cannot be chosen: its button is disabled and "All log
        // entries" is checked, even if the request came with 4.
        const bool selected = main && main->lRecordMax != 0;
        selectedRecords_->setEnabled(selected);
        if (selected && request.iRecordsSelect == 4)
            selectedRecords_->setChecked(true);
        else
            allRecords_->setChecked(true);
        PartPlace(frameSource_, kSourceWidth, kSourceHeight);
    }

    frameBandsModes_->setVisible(request.bGetBandsModes);
    if (request.bGetBandsModes) {
        const int last = request.iLastBandMode;
        // Whole columns are dropped when nothing in them is offered: 21 and up need all six, 17 to
        // 20 five, and lower values get four. With the usual 14 the frame is 6255 - 2 * 915 = 4425
        // wide, and the fourth column ends at 4275.
        const int columnsLess = last > 20 ? 0 : last >= 17 ? 1 : 2;
        for (int i = 1; i <= 24; ++i) {
            bandModes_[i - 1]->setVisible(i <= last);
            // Bit i - 1 stands for index i, so a value of 16 checks box 5, 160m. Bits above the
            // last index offered are not shown and are lost when OK rebuilds the mask.
            bandModes_[i - 1]->setChecked(i <= last && (request.lBandsModesSelected >> (i - 1)) & 1);
        }
        PartPlace(frameBandsModes_, kBandsWidth - columnsLess * kBoxWidth, kBandsHeight);
    }

    const bool options = request.iOptionCheckBoxCount() + request.iOptionButtonCount() > 0;
    frameOptions_->setVisible(options);
    if (options)
        OptionsLayout();

    frameDestination_->setVisible(request.bGetDestination);
    frameButtons_->setVisible(!request.bGetDestination);
    if (request.bGetDestination) {
        screen_->setChecked(request.bCreateScreen);
        file_->setChecked(request.bCreateFile);
        printer_->setChecked(request.bCreatePrinter);
        PartPlace(frameDestination_, kDestinationWidth, kDestinationHeight);
    } else {
        const int rowWidth = 3 * kButtonWidth + 2 * kButtonGap;
        const int top = bottom_ + 100;
        width_ = std::max(width_, rowWidth);
        // Centres the row over the widest part: with width_ 3600 and a row of 3240, left is 180 +
        // 200 = 380.
        Place(frameButtons_, (width_ - rowWidth) / 2 + 200, top, rowWidth, kButtonHeight);
        bottom_ = top + kButtonHeight;
    }
    // The OK that is shown, beside the destination or in the button row, takes Enter.
    for (QPushButton* button : (request.bGetDestination ? frameDestination_ : frameButtons_)->findChildren<QPushButton*>())
        if (button->objectName() == QLatin1String("CmdOK"))
            button->setDefault(true);

    // Every part shown takes the full width.
    for (QWidget* part : {static_cast<QWidget*>(frameSource_), static_cast<QWidget*>(frameBandsModes_),
                          static_cast<QWidget*>(frameOptions_), frameDestination_}) {
        // The dialog itself is not on the screen yet, so isVisible() would be false for every
        // part; isVisibleTo tells whether it will show with the dialog.
        if (!part->isVisibleTo(this))
            continue;
        part->resize(Px(width_), part->height());
        if (part == frameDestination_)
            frameDestination_->findChild<QGroupBox*>(QStringLiteral("FrameWhere"))
                ->resize(Px(width_ - kButtonWidth - 200), Twips::ToPixelsY(kDestinationHeight));
    }
    // The stacked buttons end at the frame's right edge, in whole pixels of the frame itself: twips
    // rounded on their own could put them a pixel beyond it, cut off.
    if (request.bGetDestination)
        for (QPushButton* button : frameDestination_->findChildren<QPushButton*>())
            button->move(frameDestination_->width() - button->width(), button->y());

    // Adds a margin of 200 on each side and 100 below the last part.
    setFixedSize(Px(width_ + 400), Twips::ToPixelsY(bottom_ + 100));
    MFormSetup::FormPlace(this, -1, 0, 0, 0);
}

// Only sets controls; the request gets the answers in OKClicked. GetOptions takes a false result
// as a cancel.
bool ReportOptionsForm::ApplyText(const QString& text)
{
    return FormControls::CheckAnswer(this, text);
}

// A check that fails shows its message and returns with the dialog still open and bOKFlag not set,
// so the operator can correct the choice.
void ReportOptionsForm::OKClicked()
{
    ReportOptions& request = *oSuppliedOptions_;
    if (request.bGetSource) {
        // "All log entries" turns only a 4 into 2. Other values stay, so an owner that offers this
        // choice must set iRecordsSelect to 2 or 4 beforehand: a 0 would still select nothing.
        if (selectedRecords_->isChecked())
            request.iRecordsSelect = 4;
        else if (request.iRecordsSelect == 4)
            request.iRecordsSelect = 2;
    }
    if (request.bGetDestination) {
        if (!screen_->isChecked() && !file_->isChecked() && !printer_->isChecked()) {
            MMsgBox::ErrorMessageShow(QStringLiteral(" No destination selected!"), nullptr, QStringLiteral("Destination"));
            return;
        }
        request.bCreateScreen = screen_->isChecked();
        request.bCreatePrinter = printer_->isChecked();
        request.bCreateFile = file_->isChecked();
    }
    if (request.bGetBandsModes) {
        int32_t selected = 0;
        int n = 0;
        // Collects the answer in two forms at once, list and mask: with CW (3) and 20m (9)
        // checked, iBandsModes gives 3 and 9 and the mask is 4 + 256 = 260. The limit of 24 keeps
        // the index inside bandModes_.
        for (int i = 1; i <= request.iLastBandMode && i <= 24; ++i) {
            if (bandModes_[i - 1]->isChecked()) {
                request.iBandsModes(++n, i);
                selected |= int32_t(1) << (i - 1);
            }
        }
        request.lBandsModesSelected = selected;
        if (n == 0) {
            MMsgBox::ErrorMessageShow(QStringLiteral("No modes/bands selected!"), nullptr, QStringLiteral("Bands/Modes"));
            return;
        }
    }
    for (int i = 1; i <= request.iOptionCheckBoxCount() && i <= 4; ++i)
        request.bOptionCheckBoxValue(i, checkBoxes_[i - 1]->isChecked());
    for (int i = 1; i <= request.iOptionButtonCount() && i <= 3; ++i)
        request.bOptionButtonValue(i, optionButtons_[i - 1]->isChecked());
    // Must be set before control returns to GetOptions, which goes by this flag and not by the
    // dialog's result code.
    bOKFlag = true;
    accept();
    // Handles events already queued, such as repaints after the dialog has closed, before the
    // caller goes on to select entries.
    QCoreApplication::processEvents();
}

// Esc ends a QDialog through reject() without coming here; that counts as a cancel too, because
// bOKFlag starts out false.
void ReportOptionsForm::CancelClicked()
{
    bOKFlag = false;
    reject();
}

void ReportOptionsForm::HelpClicked()
{
    // Help may be asked for before FrameSelect has supplied a request; there is no topic to show
    // then.
    if (oSuppliedOptions_)
        MHelp::HelpShowContext(oSuppliedOptions_->iHelpID);
}
