#include "app/WindowApplyView.h"

#include "app/Form1.h"

#include <QProgressBar>

#include <cmath>

namespace folioset::app {

namespace {

// A box that still fits on the screen when every document of a long list has a note.
constexpr std::size_t kNotesShown = 10;

} // namespace

void WindowApplyView::setMousePointer(int pointer) {
    form_.setMousePointer(static_cast<MousePointerValue>(pointer));
}

void WindowApplyView::setProgressValue(float value) {
    form_.ProgressBar1().setValue(static_cast<int>(std::lround(value)));
}

void WindowApplyView::showMessage(const std::string& text) {
    form_.dialogs().message(text);
}

// One box: what failed, then what the run had done by then.
void WindowApplyView::reportFailure(const std::string& documentPath, const Error& error,
                                    const std::string& stopped) {
    std::string text = headerfooter::describeFailure(documentPath, error);
    if (!stopped.empty()) {
        text += "\n\n" + stopped;
    }
    form_.dialogs().message(text);
}

// A box per note would stop the run at every such document, in the middle of a batch.
void WindowApplyView::documentNote(const std::string& path, const std::string& note) {
    notes_.push_back(path + ": " + note);
}

void WindowApplyView::showNotes() {
    if (notes_.empty()) {
        return;
    }
    std::string text = notes_.size() == 1
                           ? std::string("A note about a saved document:")
                           : std::to_string(notes_.size()) + " notes about the saved documents:";
    for (std::size_t i = 0; i < notes_.size() && i < kNotesShown; ++i) {
        text += "\n" + notes_[i];
    }
    if (notes_.size() > kNotesShown) {
        const std::size_t more = notes_.size() - kNotesShown;
        text += "\nAnd " + std::to_string(more) + (more == 1 ? " more note." : " more notes.");
    }
    notes_.clear();
    form_.dialogs().message(text);
}

} // namespace folioset::app
