#pragma once

#include "doclist/ListItems.h"

#include <functional>
#include <optional>

namespace folioset::doclist {

// Screen rows, in pixels from the top of the screen, above which an exchange scrolls the item
// before the target into view, and from which on it scrolls the item after it.
inline constexpr int kScrollUpAbove = 305;
inline constexpr int kScrollDownFrom = 365;

// Reordering by dragging with a button held: the window's drag state for its lifetime and the
// rules that change it. The list never moves an item itself: only texts trade places.
class ListDrag {
  public:
    // An item was clicked: the selected item becomes the one whose text moves.
    void itemClick(const ListItems& list);
    void mouseDown() { listMouseDown_ = true; }
    void mouseUp() { listMouseDown_ = false; }

    // One move of the pointer, `target` being the item under it. While the button is held, the
    // dragged text trades places with the target's (an equal text never does) and the drag item
    // follows it; `cursorY` is read only after such an exchange, for scrolling at the edges.
    void mouseMove(ListItems& list, std::optional<int> target, const std::function<int()>& cursorY);

    // The item at `index` was removed: a drag item after it moves up with it, and the removed
    // item itself is dragged no more.
    void itemRemoved(int index);

    bool ListMouseDown() const { return listMouseDown_; }
    std::optional<int> DragItem() const { return dragItem_; }

  private:
    bool listMouseDown_ = false;
    std::optional<int> dragItem_;
};

// The double-click: the selected item is removed; with none selected nothing happens.
void removeSelectedItem(ListItems& list, ListDrag& drag);

} // namespace folioset::doclist
