/*
 * Builds a dialog with one check box for each call passed to SetCalls, and reports the choice
 * through bOKFlag and GetCalls. The constructor makes the labels, the scroll area, a first stock
 * of boxes and the buttons; SetCalls then fills the boxes and sizes the window, and may be called
 * again because the boxes are reused. iCallsShown_ says how many boxes at the front of boxes_ are
 * in use, and the reading methods go no further than that. Call SetCalls before Run, and read
 * GetCalls once Run has returned.
 */
#include "lotw/LOTWCallsigns.h"

#include "core/FormControls.h"
#include "core/MCommon.h"
#include "core/MHelp.h"
#include "core/MMsgBox.h"
#include "platform/Twips.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int kBoxWidth = 1815;  // twips
constexpr int kBoxHeight = 280;

int X(int twips)
{
    return Twips::ToPixelsX(twips);
}
int Y(int twips)
{
    return Twips::ToPixelsY(twips);
}

}  // namespace

LOTWCallsigns::LOTWCallsigns(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LOTWCallsigns"));
    setWindowTitle(QStringLiteral("LoTW - Select Callsigns"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const char* texts[] = {"The LoTW file contains QSOs you've made using multiple callsigns.",
                           "Only QSOs made using the calls selected below will be processed.",
                           "LoTW data for QSOs made using un-selected calls will be ignored."};
    for (int i = 0; i < 3; ++i) {
        headings_[i] = new QLabel(QString::fromLatin1(texts[i]), this);
        headings_[i]->setObjectName(QStringLiteral("LabelHeading%1").arg(i + 1));
        headings_[i]->setAlignment(Qt::AlignCenter);
        headings_[i]->adjustSize();
    }
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("CallArea"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("CallList"));
    area_->setWidget(list_);
    // Makes 24 boxes up front; SetCalls adds more only for a longer list.
    BoxesProvide(3 * kRowsInView);
    buttons_ = new QWidget(this);
    buttons_->setObjectName(QStringLiteral("FrameButtons"));
    QPushButton* ok = FormControls::Button(buttons_, QStringLiteral("&OK"), QStringLiteral("CmdOK"), true);
    QPushButton* cancel = FormControls::Button(buttons_, QStringLiteral("&Cancel"), QStringLiteral("CmdCancel"));
    QPushButton* help = FormControls::HelpButton(buttons_, kHelpContext);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    buttons_->adjustSize();
    connect(ok, &QPushButton::clicked, this, &LOTWCallsigns::OKClick);
    connect(cancel, &QPushButton::clicked, this, &LOTWCallsigns::reject);
    MHelp::HelpContextSet(this, kHelpContext);
    // A list with nothing but index 0 means no calls, so this gives the window a first layout with
    // every box hidden.
    SetCalls({QString()});
}

// Boxes are added but not removed, so boxes_ can be longer than the list of calls shown. A new box
// stays hidden until SetCalls gives it a text, and list_ owns it as its parent.
void LOTWCallsigns::BoxesProvide(int count)
{
    while (boxes_.size() < count) {
        auto* box = new QCheckBox(list_);
        box->setObjectName(QStringLiteral("CallCheckbox%1").arg(boxes_.size() + 1));
        box->setGeometry(0, 0, X(kBoxWidth), Y(kBoxHeight));
        box->hide();
        boxes_ << box;
    }
}

void LOTWCallsigns::SetCalls(const QStringList& sCalls)
{
    // Index 0 is not a call: 8 entries give 7 calls, and an empty list gives 0 instead of -1.
    iCallsShown_ = std::max(0, int(sCalls.size()) - 1);
    BoxesProvide(iCallsShown_);
    int y = Y(100);
    for (QLabel* label : headings_) {
        label->move(label->x(), y);
        y += label->height() + Y(100);
    }
    const int rowStep = Y(kBoxHeight + 100);
    for (int i = 0; i < boxes_.size(); ++i) {
        QCheckBox* box = boxes_[i];
        // Boxes left over from a longer earlier list are hidden and kept for later use.
        if (i >= iCallsShown_) {
            box->hide();
            continue;
        }
        box->setText(sCalls[i + 1]);
        // Fills three columns row by row: box 4 shows sCalls[5] in column 1 of row 1, both counted
        // from 0.
        box->move(X(200 + (i % 3) * (kBoxWidth + 200)), (i / 3) * rowStep);
        box->setChecked(true);
        box->show();
    }
    // Rounds up to whole rows, so 7 calls give (7 + 2) / 3 = 3. One row is kept even when there
    // are no calls.
    const int rows = std::max(1, (iCallsShown_ + 2) / 3);
    const int rowsInView = std::min(rows, int(kRowsInView));
    // 6245 twips: three boxes of 1815, two gaps of 200 between them and a margin of 200 on either
    // side.
    const int listWidth = X(3 * kBoxWidth + 800);
    list_->resize(listWidth, rows * rowStep);
    // The button frame goes one row step below the top of the last row in view.
    const int firstRow = headings_[2]->geometry().bottom() + 1 + Y(200);
    // With 25 calls there are 9 rows for 8 in view, so the area is widened by the bar's width to
    // keep the bar off the third column.
    const int scrollBar = rows > rowsInView ? area_->verticalScrollBar()->sizeHint().width() : 0;
    area_->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area_->setGeometry(0, firstRow, listWidth + scrollBar, rowsInView * rowStep);
    const int buttonsTop = firstRow + rowsInView * rowStep;
    int widest = listWidth + scrollBar;
    for (QLabel* label : headings_)
        widest = qMax(widest, label->width() + X(400));
    const int height = buttonsTop + buttons_->height() + Y(100);
    setFixedSize(widest, height);
    // Centering has to wait until here, because the final width depends on the list and on the
    // widest heading.
    for (QLabel* label : headings_)
        label->move((widest - label->width()) / 2, label->y());
    area_->move((widest - area_->width()) / 2, firstRow);
    buttons_->move((widest - buttons_->width()) / 2, buttonsTop);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void LOTWCallsigns::GetCalls(QStringList& sCalls) const
{
    sCalls = QStringList{QString()};
    // Boxes past iCallsShown_ may still hold the text and tick of an earlier list, so they must
    // not be read.
    for (int i = 0; i < iCallsShown_; ++i)
        if (!boxes_[i]->isChecked())
            sCalls << boxes_[i]->text();
}

int LOTWCallsigns::Run()
{
    return Ui::RunModal(*this);
}

// Goes through OKClick so that the dialog can't be accepted without a ticked call. OKClick in turn
// names QDialog::accept explicitly, as a plain accept() would come back here without end.
void LOTWCallsigns::accept()
{
    OKClick();
}

// Escape and the window's close button end up here as well as Cancel, so each of them leaves
// bOKFlag false.
void LOTWCallsigns::reject()
{
    bOKFlag = false;
    QDialog::reject();
}

void LOTWCallsigns::OKClick()
{
    int ticked = 0;
    for (int i = 0; i < iCallsShown_; ++i)
        ticked += boxes_[i]->isChecked() ? 1 : 0;
    // With nothing ticked the dialog stays open and bOKFlag is left as it was.
    if (ticked == 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No Callsign(s) selected"), nullptr,
                                  QStringLiteral("LoTW Callsign Select"));
        return;
    }
    bOKFlag = true;
    QDialog::accept();
}
