#include "app/WindowApplyView.h"

#include "app/Form1.h"

#include <QProgressBar>

#include <cmath>

namespace folioset::app {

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

} // namespace folioset::app
