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
    for (int i = 1; i <= kMaxCalls; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("CallCheckbox%1").arg(i));
        box->setGeometry(0, 0, X(kBoxWidth), Y(kBoxHeight));
        box->hide();
        boxes_ << box;
    }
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
    SetCalls({QString()});
}

void LOTWCallsigns::SetCalls(const QStringList& sCalls)
{
    iCallsShown_ = qBound(0, int(sCalls.size()) - 1, kMaxCalls);
    int y = Y(100);
    for (QLabel* label : headings_) {
        label->move(label->x(), y);
        y += label->height() + Y(100);
    }
    const int firstRow = headings_[2]->geometry().bottom() + 1 + Y(200);
    int lastRowTop = firstRow;
    for (int i = 0; i < kMaxCalls; ++i) {
        QCheckBox* box = boxes_[i];
        if (i >= iCallsShown_) {
            box->hide();
            continue;
        }
        const int column = i % 3;
        lastRowTop = firstRow + (i / 3) * Y(kBoxHeight + 100);
        box->setText(sCalls[i + 1]);
        box->move(X(200 + column * (kBoxWidth + 200)), lastRowTop);
        box->setChecked(true);
        box->show();
    }
    const int buttonsTop = lastRowTop + Y(kBoxHeight + 100);
    const int width = X(3 * kBoxWidth + 800);
    int widest = width;
    for (QLabel* label : headings_)
        widest = qMax(widest, label->width() + X(400));
    const int height = buttonsTop + buttons_->height() + Y(100);
    setFixedSize(widest, height);
    for (QLabel* label : headings_)
        label->move((widest - label->width()) / 2, label->y());
    buttons_->move((widest - buttons_->width()) / 2, buttonsTop);
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void LOTWCallsigns::GetCalls(QStringList& sCalls) const
{
    sCalls = QStringList{QString()};
    for (int i = 0; i < iCallsShown_; ++i)
        if (!boxes_[i]->isChecked())
            sCalls << boxes_[i]->text();
}

int LOTWCallsigns::Run()
{
    return Ui::RunModal(*this);
}

void LOTWCallsigns::accept()
{
    OKClick();
}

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
    if (ticked == 0) {
        MMsgBox::ErrorMessageShow(QStringLiteral("No Callsign(s) selected"), nullptr,
                                  QStringLiteral("LoTW Callsign Select"));
        return;
    }
    bOKFlag = true;
    QDialog::accept();
}
