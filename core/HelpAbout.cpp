/*
 * Builds one about box on first use, keeps it in a global pointer and hands the same box to every
 * later caller while it exists. The constructor reads the version once, for the window title and
 * the heading alike. A replacement version source therefore has to be set before the box is first
 * loaded, or the box keeps showing the earlier text.
 */
#include "core/HelpAbout.h"

#include "core/MCommon.h"
#include "core/TavoInfo.h"
#include "platform/Ui.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<HelpAbout> gAbout;
std::function<QString()> gVersionSource;

QString VersionText()
{
    if (gVersionSource)
        return gVersionSource();
    return TavoInfo::Current().sBrevonVersion;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
}  // namespace

HelpAbout::HelpAbout() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("HelpAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const QString caption = QStringLiteral("Brevon Version ") + VersionText();
    setWindowTitle(caption);

    QLabel* version = Label(this, QStringLiteral("VersionLabel"), caption);
    QFont bold = version->font();
    bold.setBold(true);
    // A quarter larger than the label's own font: 8 points become 10.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    version->setFont(bold);
    version->setAlignment(Qt::AlignCenter);

    QLabel* info = Label(this, QStringLiteral("Info"), InfoText());
    info->setAlignment(Qt::AlignCenter);

    auto* hints = new QGridLayout;
    const struct {
        const char* hint;
        const char* path;
    } rows[] = {
        {"For general startup information use:", "Help/Display readme.txt"},
        {"For new features and changes use:", "Help/Display changes.txt"},
        {"For a few pointers use:", "Help/Display hints.txt"},
        {"For complete documentation use:", "Help/Display Help"},
        {"To start the packet window use:", "View/Show Packet Window"},
    };
    int row = 0;
    // Object names count from 1 while grid rows count from 0, so row 0 holds Hint1 and Path1.
    for (const auto& r : rows) {
        hints->addWidget(Label(this, QStringLiteral("Hint%1").arg(row + 1), QString::fromLatin1(r.hint)), row, 0);
        hints->addWidget(Label(this, QStringLiteral("Path%1").arg(row + 1), QString::fromLatin1(r.path)), row, 1);
        ++row;
    }

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("CommandOK"));
    ok->setDefault(true);
    // OK is the cancel button as well: it and Esc end the box alike.
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(version);
    layout->addWidget(info);
    layout->addSpacing(8);
    layout->addLayout(hints);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Runs once the children and the layout are in place, so the form is set up with its full
    // content.
    MCommon::FormSetup(this, -1, 0, 0, 0);
}

HelpAbout& HelpAbout::Load()
{
    // The QPointer turns null if the box is destroyed, and the next call then builds a new one.
    // OK, Esc and the close button merely hide the box, so it is normally reused.
    if (!gAbout)
        gAbout = new HelpAbout;
    return *gAbout;
}

HelpAbout* HelpAbout::Loaded()
{
    return gAbout.data();
}

void HelpAbout::ShowModal()
{
    HelpAbout& about = Load();
    about.setModal(true);
    Ui::RunModal(about);
    // Qt does not apply a change of modality to a visible window, so the box is hidden before the
    // flag is reset. Clearing the flag lets a later plain show of this same box be modeless.
    about.hide();
    about.setModal(false);
}

void HelpAbout::VersionSourceSet(std::function<QString()> source)
{
    gVersionSource = std::move(source);
}

QString HelpAbout::InfoText()
{
    return QStringLiteral("Brevon - station logging for radio amateurs\n"
                          "Tavo, the logging program, and Dittar, the CW keyboard\n"
                          "Questions, reports and ideas are welcome: see ReadMe.txt");
}
