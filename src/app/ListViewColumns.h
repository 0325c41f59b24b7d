#pragma once

#include <QString>

class QTreeWidget;

namespace folioset::app {

// The list's column headings, counted from 1 as the window's code counts them.

// A new last column with only its heading given.
void addColumnHeader(QTreeWidget& list, const QString& text);

void setColumnHeaderWidth(QTreeWidget& list, int index, int pixels);

// Later columns, with their headings, widths and item texts, move one place to the left.
void removeColumnHeader(QTreeWidget& list, int index);

} // namespace folioset::app
