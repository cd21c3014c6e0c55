#include "core/HelpWindow.h"

#include "core/MFormSetup.h"
#include "core/MHelp.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral(" Brevon Help"));
    setAttribute(Qt::WA_DeleteOnClose);

    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("HelpText"));
    text_->setOpenExternalLinks(true);

    auto* contents = new QPushButton(QStringLiteral("C&ontents"), this);
    contents->setObjectName(QStringLiteral("CmdContents"));
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    back->setObjectName(QStringLiteral("CmdBack"));
    auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
    forward->setObjectName(QStringLiteral("CmdForward"));
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    back->setEnabled(false);
    forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(text_);

    connect(contents, &QPushButton::clicked, this, [] { MHelp::HelpShowContents(); });
    connect(back, &QPushButton::clicked, text_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, text_, &QTextBrowser::forward);
    connect(text_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(text_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // Twips: about 9 by 7.5 inches at the design resolution.
    MFormSetup::FormPlace(this, -1, 0, 9000, 10500);
}

void HelpWindow::PageShow(const QString& path)
{
    text_->setSource(QUrl::fromLocalFile(path));
    ModalFollow();
    show();
    raise();
    activateWindow();
}

QString HelpWindow::PageShown() const
{
    return text_->source().toLocalFile();
}

// A modal dialog blocks every window that is not its own; a window whose transient parent it is stays
// usable and stands in front of it. When that dialog goes, the help window follows the modal dialog that
// stands then, if any (one that opened this one), and is a window of its own once none does.
void HelpWindow::ModalFollow()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    if (!windowHandle())
        create();
    QWindow* owner = modal ? modal->window()->windowHandle() : nullptr;
    if (windowHandle()->transientParent() != owner)
        windowHandle()->setTransientParent(owner);
    if (modal)
        modal->installEventFilter(this);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the dialogs followed are watched.
    if (event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        if (windowHandle() && windowHandle()->transientParent() == static_cast<QWidget*>(watched)->windowHandle())
            ModalFollow();
    }
    return QWidget::eventFilter(watched, event);
}
