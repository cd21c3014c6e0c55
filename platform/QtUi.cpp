#include "platform/QtUi.h"

#include "platform/KeysHeld.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPoint>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpacerItem>

namespace Ui {

namespace {
QMessageBox::StandardButton ToStandard(int button)
{
    switch (button) {
    case Cancel: return QMessageBox::Cancel;
    case Abort: return QMessageBox::Abort;
    case Retry: return QMessageBox::Retry;
    case Ignore: return QMessageBox::Ignore;
    case Yes: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

int FromStandard(int standard)
{
    switch (standard) {
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Abort: return Abort;
    case QMessageBox::Retry: return Retry;
    case QMessageBox::Ignore: return Ignore;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: return OK;
    }
}

QWidget* ParentOr(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// A message box takes the width its text and buttons ask for; a title longer than that gets a box
// wide enough to show it. The box lays itself out again whenever its icon or buttons change, so this
// comes last.
void TitleRoomKeep(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
}  // namespace

// A box comes up while the operator may be typing (a failure found as he types, a print that failed
// while he typed on): what he types as it comes up and on stays his window's (platform/KeysHeld.h), from
// the moment the box is made.
int QtBackend::MessageBox(const QString& text, int style, const QString& title)
{
    QWidget* typing = QApplication::activeWindow();
    QMessageBox box(typing);
    KeysHeld typed(typing);
    box.setWindowTitle(title);
    box.setText(text);
    switch (style & 0x70) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<int> buttons = ButtonsOfStyle(style);
    QMessageBox::StandardButtons set;
    for (int b : buttons)
        set |= ToStandard(b);
    box.setStandardButtons(set);
    const int defaultIndex = (style >> 8) & 3;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(ToStandard(buttons[defaultIndex]));
    if (buttons.contains(Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    TitleRoomKeep(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    typed.Behind(&box);
    return FromStandard(box.exec());
}

int QtBackend::RunModal(QDialog& dialog, const std::function<void(const QString&)>&)
{
    return dialog.exec();
}

std::optional<QString> QtBackend::AskFile(const FileRequest& request, QWidget* parent)
{
    QFileDialog dialog(ParentOr(parent), request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty()) {
        // A suggested file whose folder is gone (a remembered export on a drive that is not there): the
        // dialog would read the whole path, less its leading "/", against its own folder. It opens at the
        // nearest folder that is there instead, with the rest of the path as the name, so that what comes
        // back is the path as suggested, and a write there says which folder is missing.
        const QFileInfo suggested(request.fileName);
        QDir folder = suggested.absoluteDir();
        if (suggested.isAbsolute() && !folder.exists()) {
            while (!folder.exists() && !folder.isRoot())
                folder.setPath(QFileInfo(folder.path()).path());
            dialog.setDirectory(folder);
            dialog.selectFile(folder.relativeFilePath(suggested.absoluteFilePath()));
        } else {
            dialog.selectFile(request.fileName);
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtBackend::AskFolder(const QString& title, const QString& start, QWidget* parent)
{
    const QString folder = QFileDialog::getExistingDirectory(ParentOr(parent), title, start);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QColor> QtBackend::AskColour(const QString& title, const QColor& initial, QWidget* parent)
{
    const QColor colour = QColorDialog::getColor(initial, ParentOr(parent), title);
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<QFont> QtBackend::AskFont(const QString& title, const QFont& initial, QWidget* parent)
{
    // The dialog lists installed faces only. A font named after a face that is not installed is offered
    // as the face the system draws it with, so that its style (bold, italic) is found in that face's list
    // instead of the first style of whatever face the dialog would fall back to.
    QFontDialog dialog(ParentOr(parent));
    dialog.setWindowTitle(title);
    QFont offered = initial;
    offered.setFamily(QFontInfo(initial).family());
    dialog.setCurrentFont(offered);
    offered = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    // OK without a change keeps the font as it was given, its name and style included.
    return chosen == offered ? initial : chosen;
}

bool QtBackend::AskPrinter(QPrinter& printer, const QString& title, QWidget* parent)
{
    QPrintDialog dialog(&printer, ParentOr(parent));
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtBackend::PopupMenu(const QString& title, const QList<MenuLine>& lines, const QPoint& at,
                                            QWidget* parent)
{
    QMenu menu(title, parent);
    for (const MenuLine& line : lines) {
        if (!line.visible)
            continue;
        if (line.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* item = menu.addAction(line.caption);
        item->setObjectName(line.name);
        item->setEnabled(line.enabled);
    }
    const QAction* chosen = menu.exec(at);
    if (!chosen)
        return std::nullopt;
    return chosen->objectName();
}

}  // namespace Ui
