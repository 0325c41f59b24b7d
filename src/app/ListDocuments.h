#pragma once

#include "doclist/ListItems.h"
#include "headerfooter/BatchApply.h"

namespace folioset::app {

// The document list as the Apply run reads it, read anew at every call.
class ListDocuments : public headerfooter::DocumentList {
  public:
    explicit ListDocuments(const doclist::ListItems& items) : items_(items) {}

    int count() const override { return items_.count(); }
    std::string itemText(int position) const override { return items_.text(position); }

  private:
    const doclist::ListItems& items_;
};

} // namespace folioset::app
