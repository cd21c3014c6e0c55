/*
 * Shows a text file in a list above an Exit button, in a single window that deletes itself when
 * closed. Load makes the window or returns the open one, and DisplayFile then replaces its
 * contents. Each size change runs Arrange again, and the event filter brings the focus back to the
 * button.
 */
#include "core/ReadMe.h"

#include "core/MCommon.h"
#include "core/MFiles.h"
#include "core/MMsgBox.h"
#include "core/MWheel.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
// Turns null by itself when the closed viewer is deleted, so the next Load makes a new one. A
// reference from Load must not be kept past the closing.
QPointer<ReadMe> gReadMe;
}

ReadMe::ReadMe() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("ReadMe"));
    setWindowTitle(QStringLiteral(" readme.txt"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setFont(QFont(QStringLiteral("Courier New"), 9));
    list_->setUniformItemSizes(true);

    exit_ = new QPushButton(QStringLiteral("E&xit"), this);
    exit_->setObjectName(QStringLiteral("CmdExit"));
    exit_->setDefault(true);
    exit_->setAutoDefault(true);
    exit_->installEventFilter(this);
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);

    // The list and the button must exist before this, because a size change leads to Arrange,
    // which uses both unchecked.
    resize(Twips::ToPixelsX(9600), Twips::ToPixelsY(6600));
    MCommon::FormSetup(this, -1, 0, 0, 0);
    MWheel::FormHook(this, list_, 1);
    Arrange();
}

ReadMe::~ReadMe()
{
    MWheel::FormUnhook(this);
}

ReadMe& ReadMe::Load()
{
    if (!gReadMe)
        gReadMe = new ReadMe;
    return *gReadMe;
}

ReadMe* ReadMe::Loaded()
{
    return gReadMe.data();
}

void ReadMe::DisplayFile(const QString& fileName, const QString& title)
{
    setWindowTitle(QLatin1Char(' ') + title);
    // Emptied before the file is opened, so a file that can't be opened leaves an empty list under
    // the new title.
    list_->clear();
    const QString path = MFiles::AppFilePath(fileName, true);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't open ") + fileName,
                                  TextFile::OpenError(path, false, file.error()), title, 48);
        return;
    }
    list_->addItem(QString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't read ") + fileName, RtError::Make(RtErr::DeviceIO), title, 48);
        return;
    }
    for (const QString& line : TextFile::SplitLines(TextFile::Decode(bytes)))
        list_->addItem(QStringLiteral("   ") + line);
    list_->addItem(QString());
}

void ReadMe::Arrange()
{
    // In twips, as the window was designed: the list fills the top, at least 200 high; the Exit button sits
    // centred under it, in the middle of the space left.
    const long w = Twips::FromPixelsX(width());
    const long h = Twips::FromPixelsY(height());
    const long buttonW = Twips::FromPixelsX(exit_->sizeHint().width());
    const long buttonH = Twips::FromPixelsY(exit_->sizeHint().height());
    const long listH = std::max(200L, h - buttonH - 200);
    list_->setGeometry(0, 0, Twips::ToPixelsX(w), Twips::ToPixelsY(listH));
    const long buttonLeft = std::max(200L, (w - buttonW) / 2);
    // With a window of 9600 by 6600 and a button of 1200 by 400, the list is 6000 high and the
    // button sits at 4200, 6100. In a window too low for both, the inner maximum puts the button
    // right under the list.
    const long buttonTop = listH + std::max(0L, h - listH - buttonH) / 2;
    exit_->setGeometry(Twips::ToPixelsX(buttonLeft), Twips::ToPixelsY(buttonTop), Twips::ToPixelsX(buttonW),
                       Twips::ToPixelsY(buttonH));
    exit_->setFocus();
}

void ReadMe::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Arrange();
}

bool ReadMe::eventFilter(QObject* watched, QEvent* event)
{
    // The Exit button keeps the focus, so Enter and Esc always close the viewer.
    if (watched == exit_ && event->type() == QEvent::FocusOut && isVisible())
        QTimer::singleShot(0, exit_, [button = QPointer<QPushButton>(exit_)] {
            // Runs from the event loop once the focus change is over; the viewer may have been
            // closed by then, so the button is checked again.
            if (button && button->isVisible())
                button->setFocus();
        });
    return QDialog::eventFilter(watched, event);
}
