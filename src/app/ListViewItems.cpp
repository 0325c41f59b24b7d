/*
 * Backs the document list with the top-level items of a tree widget, mapping 1-based positions to
 * the widget's 0-based rows through item, which yields null for any position that does not exist,
 * so every accessor and command quietly ignores such positions. Column 0 shows each path decoded
 * for display, while kPathRole keeps the path's bytes, and text returns those bytes rather than
 * the shown string.
 */
#include "app/ListViewItems.h"

#include <QFile>
#include <QTreeWidget>

namespace folioset::app {

namespace {

// The role under which an item keeps its path's bytes beside the shown name.
constexpr int kPathRole = Qt::UserRole;

void show(QTreeWidgetItem& item, const std::string& path) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    // The local file-name decoding is used only for the shown text.
    item.setText(0, QFile::decodeName(bytes));
    item.setData(0, kPathRole, bytes);
}

} // namespace

int ListViewItems::count() const {
    return list_.topLevelItemCount();
}

QTreeWidgetItem* ListViewItems::item(int index) const {
    // Positions below 1 give null here, and topLevelItem gives null past the last row.
    return index >= 1 ? list_.topLevelItem(index - 1) : nullptr;
}

std::string ListViewItems::text(int index) const {
    const QTreeWidgetItem* at = item(index);
    // An unknown position gives an empty string.
    return at != nullptr ? at->data(0, kPathRole).toByteArray().toStdString() : std::string();
}

void ListViewItems::setText(int index, const std::string& text) {
    if (QTreeWidgetItem* at = item(index)) {
        show(*at, text);
    }
}

void ListViewItems::add(const std::string& text) {
    auto* added = new QTreeWidgetItem(&list_);
    // Paths are chosen and moved, never edited in place or dragged by the control itself.
    added->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    show(*added, text);
}

void ListViewItems::remove(int index) {
    if (item(index) != nullptr) {
        // takeTopLevelItem detaches the item, which is then deleted; later items move up one
        // position.
        delete list_.takeTopLevelItem(index - 1);
    }
}

void ListViewItems::select(int index) {
    if (QTreeWidgetItem* at = item(index)) {
        list_.setCurrentItem(at);
    }
}

void ListViewItems::ensureVisible(int index) {
    if (QTreeWidgetItem* at = item(index)) {
        list_.scrollToItem(at, QAbstractItemView::EnsureVisible);
    }
}

std::optional<int> ListViewItems::selectedIndex() const {
    const QList<QTreeWidgetItem*> selected = list_.selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    // With several items selected, the first one in the selection list is taken.
    return indexOf(selected.front());
}

std::optional<int> ListViewItems::indexOf(QTreeWidgetItem* item) const {
    const int index = list_.indexOfTopLevelItem(item);
    if (index < 0) {
        return std::nullopt;
    }
    // Converts the widget's 0-based row back to a 1-based position.
    return index + 1;
}

} // namespace folioset::app
