#include "app/Form1.h"

#include <QRadioButton>

#include <algorithm>

namespace folioset::app {

namespace {

// Tab stops on one option of a group: the selected one, or the first in tab order when none is.
bool isGroupStop(const QRadioButton& option, const std::vector<QRadioButton*>& group,
                 const std::vector<QWidget*>& order) {
    const auto checked = std::find_if(group.begin(), group.end(),
                                      [](const QRadioButton* at) { return at->isChecked(); });
    if (checked != group.end()) {
        return *checked == &option;
    }
    for (QWidget* at : order) {
        if (std::find(group.begin(), group.end(), at) != group.end()) {
            return at == &option;
        }
    }
    return false;
}

} // namespace

// Tab and Shift+Tab walk the design's tab order, where an option group is one stop: its
// selected option. Qt would stop on options that are not selected, where Space silently
// changes what the run does.
bool Form1::focusNextPrevChild(bool next) {
    const auto takesTab = [this](QWidget* control) {
        if (!control->isVisible() || !control->isEnabled() ||
            (control->focusPolicy() & Qt::TabFocus) == 0) {
            return false;
        }
        for (const auto& group : optionGroups_) {
            const auto* option = qobject_cast<QRadioButton*>(control);
            if (option != nullptr && std::find(group.begin(), group.end(), option) != group.end()) {
                return isGroupStop(*option, group, tabOrder_);
            }
        }
        return true;
    };

    const auto count = static_cast<std::ptrdiff_t>(tabOrder_.size());
    const auto current = std::find(tabOrder_.begin(), tabOrder_.end(), controlAt(focusWidget()));
    std::ptrdiff_t at =
        current == tabOrder_.end() ? (next ? -1 : count) : current - tabOrder_.begin();
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        at = ((next ? at + 1 : at - 1) % count + count) % count;
        QWidget* control = tabOrder_[static_cast<std::size_t>(at)];
        if (takesTab(control)) {
            control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace folioset::app
