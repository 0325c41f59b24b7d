/*
 * Keeps the state of a drag-to-reorder in the document list. itemClick records which item is
 * dragged, and mouseDown and mouseUp bracket the drag. Each mouseMove swaps texts between the
 * dragged item and the item under the pointer, and the selection and drag index follow the dragged
 * text. itemRemoved keeps that index on the same text after a removal, which removeSelectedItem
 * relies on.
 */
#include "doclist/ListDrag.h"

namespace folioset::doclist {

void ListDrag::itemClick(const ListItems& list) {
    dragItem_ = list.selectedIndex();
}

void ListDrag::mouseMove(ListItems& list, std::optional<int> target,
                         const std::function<int()>& cursorY) {
    if (!listMouseDown_) {
        return;
    }
    const int count = list.count();
    // A drag index beyond the current count, or a target outside 1..count, ends the move without
    // touching the list.
    if (!target || !dragItem_ || *target < 1 || *target > count || *dragItem_ > count) {
        return;
    }
    const int from = *dragItem_;
    const int to = *target;
    const std::string dragged = list.text(from);
    const std::string targetText = list.text(to);
    if (targetText == dragged) {
        return;
    }
    list.setText(from, targetText);
    list.setText(to, dragged);
    list.select(to);
    dragItem_ = to;

    // The limits are rows of the screen, wherever the window stands.
    const int y = cursorY();
    // Example: with cursorY 300 and target 4, item 3 is scrolled into view. From 305 up to 364
    // nothing scrolls.
    if (y < kScrollUpAbove) {
        if (to >= 2) {
            list.ensureVisible(to - 1);
        }
    } else if (y >= kScrollDownFrom) {
        if (to + 1 <= count) {
            list.ensureVisible(to + 1);
        }
    }
}

void ListDrag::itemRemoved(int index) {
    if (!dragItem_) {
        return;
    }
    // Example: while item 5 is dragged, removing item 2 makes it item 4, and removing item 5
    // clears it.
    if (*dragItem_ == index) {
        dragItem_.reset();
    } else if (*dragItem_ > index) {
        --*dragItem_;
    }
}

void removeSelectedItem(ListItems& list, ListDrag& drag) {
    const std::optional<int> selected = list.selectedIndex();
    if (!selected || *selected < 1 || *selected > list.count()) {
        return;
    }
    // The item is removed first, so positions have already shifted when the drag index is
    // adjusted.
    list.remove(*selected);
    drag.itemRemoved(*selected);
}

} // namespace folioset::doclist
