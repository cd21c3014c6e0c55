/*
 * Builds the splash window in the constructor and fills it in Open. Open puts in the caption and
 * the picture, shows the window without blocking and lets it paint before start-up goes on.
 * HasPicture then tells whether a picture was loaded.
 */
#include "core/StartForm.h"

#include "core/MCommon.h"
#include "core/MFiles.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

StartForm::StartForm() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("StartForm"));
    setWindowTitle(QStringLiteral(" Brevon"));
    // Closing deletes the object, so it has to be made with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setFixedSize(Twips::ToPixelsX(495), Twips::ToPixelsY(495));
    picture_->setScaledContents(true);

    auto* label = new QLabel(QStringLiteral("Starting up..."), this);
    label->setObjectName(QStringLiteral("StartLabel"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(9.75);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture_);
    layout->addWidget(label, 1);
    setMinimumWidth(Twips::ToPixelsX(4200));

    MCommon::FormSetup(this, -1, 0, 0, 0);
}

void StartForm::Open(const QString& versionText, const QString& pictureName, const QString& program)
{
    setWindowTitle(QLatin1Char(' ') + program + QLatin1Char(' ') + versionText);
    setCursor(Qt::WaitCursor);
    QPixmap picture;
    if (picture.load(MFiles::AppFilePath(pictureName, false)))
        picture_->setPixmap(picture);
    show();
    // Start-up keeps the event loop waiting, so pending paint events run here; clicks and keys
    // stay in the queue until later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool StartForm::HasPicture() const
{
    return !picture_->pixmap().isNull();
}
