/*
 * Adds, sizes and removes the list control's columns by a 1-based index, which each function turns
 * into the control's 0-based column.
 */
#include "app/ListViewColumns.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace folioset::app {

void addColumnHeader(QTreeWidget& list, const QString& text) {
    const int column = list.columnCount();
    list.setColumnCount(column + 1);
    list.headerItem()->setText(column, text);
}

void setColumnHeaderWidth(QTreeWidget& list, int index, int pixels) {
    // Index 1 is the control's column 0.
    list.setColumnWidth(index - 1, pixels);
}

void removeColumnHeader(QTreeWidget& list, int index) {
    const int count = list.columnCount();
    // An index outside 1 to the column count leaves the list unchanged.
    if (index < 1 || index > count) {
        return;
    }
    QTreeWidgetItem* header = list.headerItem();
    // Each later column is copied one place left, leaving the last column as a duplicate that
    // setColumnCount then drops; example: with 4 columns, removing 2 copies 3 into 2 and 4 into 3.
    for (int column = index - 1; column + 1 < count; ++column) {
        header->setText(column, header->text(column + 1));
        list.setColumnWidth(column, list.columnWidth(column + 1));
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = list.topLevelItem(row);
            item->setText(column, item->text(column + 1));
        }
    }
    list.setColumnCount(count - 1);
}

} // namespace folioset::app
