/*
 * Stands in for a list control in the doclist tests. Items are plain strings in texts, and
 * positions run from 1 to count(). The selection and the scroll requests are public fields that a
 * test can read or preset.
 */
#pragma once

#include "doclist/ListItems.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace folioset::testing {

// A list control in memory that records what was scrolled into view; a position out of range
// is a test fault.
class FakeList : public doclist::ListItems {
  public:
    FakeList() = default;
    explicit FakeList(std::vector<std::string> initial) : texts(std::move(initial)) {}

    int count() const override { return static_cast<int>(texts.size()); }
    std::string text(int index) const override { return texts.at(at(index)); }
    void setText(int index, const std::string& text) override { texts.at(at(index)) = text; }
    void add(const std::string& text) override { texts.push_back(text); }
    void remove(int index) override {
        texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(at(index)));
        // For example, with item 3 selected, removing item 1 moves the selection to 2; removing
        // the selected item clears it.
        if (selected == index) {
            selected.reset();
        } else if (selected && *selected > index) {
            --*selected;
        }
    }
    void select(int index) override {
        // The position is checked first, so a bad one throws and the selection stays as it was.
        at(index);
        selected = index;
    }
    void ensureVisible(int index) override {
        at(index);
        scrolledTo.push_back(index);
    }
    std::optional<int> selectedIndex() const override { return selected; }

    std::vector<std::string> texts;
    std::optional<int> selected;
    std::vector<int> scrolledTo;

  private:
    // Converts a 1-based position to a vector index, so position 1 is texts[0].
    std::size_t at(int index) const {
        if (index < 1 || index > count()) {
            throw std::out_of_range("no item at position " + std::to_string(index));
        }
        return static_cast<std::size_t>(index - 1);
    }
};

} // namespace folioset::testing
