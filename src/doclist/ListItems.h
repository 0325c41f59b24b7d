#pragma once

#include <optional>
#include <string>

namespace folioset::doclist {

// The list control as the document list's rules see it: items are addressed by their 1-based
// position, and each holds one text, a document path exactly as it arrived.
class ListItems {
  public:
    virtual ~ListItems() = default;

    virtual int count() const = 0;
    virtual std::string text(int index) const = 0;
    virtual void setText(int index, const std::string& text) = 0;
    // A new last item with that text.
    virtual void add(const std::string& text) = 0;
    // Later items move up one place.
    virtual void remove(int index) = 0;
    virtual void select(int index) = 0;
    // Scrolls the list just far enough that the item is in view.
    virtual void ensureVisible(int index) = 0;
    virtual std::optional<int> selectedIndex() const = 0;
};

// The one way a path enters the list: a new last item holding the path unchanged. Nothing is
// checked, and a path already listed is listed again.
void AddDocumentToList(ListItems& list, const std::string& path);

} // namespace folioset::doclist
