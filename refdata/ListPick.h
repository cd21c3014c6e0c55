#pragma once
// The selected line of the pickers' list boxes. A line counts as selected only when the operator or the
// program selected it: the current line that a list box takes on when it gets the focus does not count.

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QListWidget>

namespace ListPick {

// The selected line, counted from 0; -1 when none.
inline int SelectedLine(const QListWidget* box)
{
    const QModelIndexList rows = box->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Selects one line (counted from 0) and makes it the current one; a line outside the list clears the
// selection. top scrolls the line to the top of the box, otherwise just into view.
inline void SelectLine(QListWidget* box, int line, bool top = false)
{
    if (line < 0 || line >= box->count()) {
        box->clearSelection();
        return;
    }
    box->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
    box->scrollToItem(box->item(line), top ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

}  // namespace ListPick
