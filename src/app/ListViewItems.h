#pragma once

#include "doclist/ListItems.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace folioset::app {

// The document list's items in the window's list control, one column, 1-based. An item shows
// its path as text and keeps the path's own bytes, so a name that is not valid UTF-8 still
// names its file.
class ListViewItems : public doclist::ListItems {
  public:
    explicit ListViewItems(QTreeWidget& list) : list_(list) {}

    int count() const override;
    std::string text(int index) const override;
    void setText(int index, const std::string& text) override;
    void add(const std::string& text) override;
    void remove(int index) override;
    void select(int index) override;
    void ensureVisible(int index) override;
    std::optional<int> selectedIndex() const override;

    // The position of `item`, or none when it is not one of the list's items.
    std::optional<int> indexOf(QTreeWidgetItem* item) const;

  private:
    QTreeWidgetItem* item(int index) const;

    QTreeWidget& list_;
};

} // namespace folioset::app
