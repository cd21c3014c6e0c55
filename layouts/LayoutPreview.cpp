/*
 * Keeps a single preview window and paints it from an image held in memory. Load replaces the
 * current window with a hidden one, SetupLabel gives it an image of the label's size, callers draw
 * on Canvas, and ShowPlaced brings it to the screen. Closing stores the window's place for the
 * next preview. SetupLabel has to come before drawing, because it replaces the image.
 */
#include "layouts/LayoutPreview.h"

#include "core/MFormSetup.h"
#include "layouts/ImageCanvas.h"
#include "layouts/LayoutServer.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <cmath>

namespace {

QPointer<LayoutPreview>& Slot()
{
    static QPointer<LayoutPreview> window;
    return window;
}

double ScreenDpi()
{
    // An inch has 1440 twips, so 15 twips per pixel give 96 dots per inch.
    return 1440.0 / Twips::PerPixelX();
}

}  // namespace

LayoutPreview::Position& LayoutPreview::KeptPosition()
{
    static Position position;
    return position;
}

LayoutPreview* LayoutPreview::Loaded()
{
    return Slot().data();
}

LayoutPreview* LayoutPreview::Load()
{
    Unload();
    // The window deletes itself on closing; the QPointer then turns null instead of dangling.
    Slot() = new LayoutPreview;
    return Slot().data();
}

void LayoutPreview::Unload()
{
    if (LayoutPreview* window = Slot().data())
        window->close();
}

LayoutPreview::LayoutPreview()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      canvas_(std::make_unique<ImageCanvas>(1, 1, ScreenDpi(), 0xFFFFFF))
{
    setObjectName(QStringLiteral("LayoutPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Preview Layout"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
}

LayoutPreview::~LayoutPreview() = default;

void LayoutPreview::SetupLabel(const LayoutHeader& header)
{
    // The image is sized in inches, so centimetres are divided by 2.54: a 14 cm width becomes
    // about 5.51 inches. Drawing still uses the layout's own unit through SetScaleInches.
    const double inches = header.bLayoutInches ? 1.0 : 1.0 / 2.54;
    canvas_ = std::make_unique<ImageCanvas>(header.xLayoutWidth * inches, header.xLayoutHeight * inches, ScreenDpi(),
                                            header.lLayoutBackColor);
    canvas_->SetScaleInches(header.bLayoutInches);
    setFixedSize(canvas_->Image().size());
    setWindowTitle(QStringLiteral(" Preview Layout '") + header.sLayoutName + QLatin1Char('\''));
    update();
}

void LayoutPreview::ShowPlaced()
{
    const Position& kept = KeptPosition();
    if (kept.top < 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    } else {
        MFormSetup::FormPlace(this, kept.top, kept.left, 0, 0);
    }
    show();
    update();
}

void LayoutPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), canvas_->Image());
}

void LayoutPreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LayoutPreview::closeEvent(QCloseEvent* event)
{
    KeptPosition() = {MFormSetup::FormTop(this), MFormSetup::FormLeft(this)};
    // Deletion follows later, so the slot is emptied now and Loaded returns null at once. The test
    // spares a newer window.
    if (Slot() == this)
        Slot().clear();
    QWidget::closeEvent(event);
}
