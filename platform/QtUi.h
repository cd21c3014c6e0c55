#pragma once
// The Ui backend that shows real Qt dialogs.

#include "platform/Ui.h"

class QString;

namespace Ui {

// The width in pixels a top-level window needs for its title to be read whole in the desktop's title
// bar: the title in a bold caption font a step larger than the application's, with room beside it for
// the bar's icon and buttons. Qt sizes a window by its contents only; the title bar is drawn by the
// window manager, which cuts a longer title short.
int TitleBarWidth(const QString& title);

class QtBackend : public Backend {
public:
    int MessageBox(const QString& text, int style, const QString& title) override;
    int RunModal(QDialog& dialog, const std::function<void(const QString&)>& applyText) override;
    std::optional<QString> AskFile(const FileRequest& request, QWidget* parent) override;
    std::optional<QString> AskFolder(const QString& title, const QString& start, QWidget* parent) override;
    std::optional<QColor> AskColour(const QString& title, const QColor& initial, QWidget* parent) override;
    std::optional<QFont> AskFont(const QString& title, const QFont& initial, QWidget* parent) override;
    bool AskPrinter(QPrinter& printer, const QString& title, QWidget* parent) override;
    std::optional<QString> PopupMenu(const QString& title, const QList<MenuLine>& lines, const QPoint& at,
                                     QWidget* parent) override;
};

}  // namespace Ui
