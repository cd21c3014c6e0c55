/*
 * Each call here waits in a modal Qt dialog or menu for the operator; those that return an
 * optional give an empty one when he backs out.
 */
#pragma once
// The Ui backend that shows real Qt dialogs.

#include "platform/Ui.h"

namespace Ui {

class QtBackend : public Backend {
public:
    int MessageBox(const QString& text, int style, const QString& title) override;
    // applyText goes unused, since the operator fills in the dialog himself; the result is what
    // exec() returns.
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
