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

void WindowApplyView::reportFailure(const std::string& documentPath, const Error& error) {
    form_.dialogs().message(headerfooter::describeFailure(documentPath, error));
}

} // namespace folioset::app
