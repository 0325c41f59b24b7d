#include "app/WindowCursor.h"

#include <QEvent>

namespace folioset::app {

namespace {

std::optional<QCursor> ownCursor(const QWidget& widget) {
    if (widget.testAttribute(Qt::WA_SetCursor)) {
        return widget.cursor();
    }
    return std::nullopt;
}

bool sameCursor(const QCursor& one, const QCursor& other) {
    if (one.shape() != other.shape()) {
        return false;
    }
    if (one.shape() != Qt::BitmapCursor) {
        return true;
    }
    return one.pixmap().cacheKey() == other.pixmap().cacheKey() && one.hotSpot() == other.hotSpot();
}

} // namespace

WindowCursor::WindowCursor(QWidget& window) : QObject(&window), window_(window) {}

void WindowCursor::impose(const QCursor& cursor) {
    cursor_ = cursor;
    QList<QWidget*> widgets = window_.findChildren<QWidget*>();
    widgets.prepend(&window_);
    for (QWidget* widget : widgets) {
        if (find(widget) == nullptr) {
            held_.push_back({widget, ownCursor(*widget)});
            widget->installEventFilter(this);
        }
        set(*widget, cursor);
    }
}

void WindowCursor::lift() {
    if (!cursor_) {
        return;
    }
    cursor_.reset();
    for (const Held& held : held_) {
        if (held.widget) {
            held.widget->removeEventFilter(this);
            set(*held.widget, held.own);
        }
    }
    held_.clear();
}

// A change notice that leaves the imposed cursor in place is not the widget's own doing: Qt
// sends one to the window whenever it puts an image cursor on the screen again, as it does at
// every crossing into a control. Taking that for the window's own cursor would leave the hand
// on the screen once the pointer is lifted.
bool WindowCursor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::CursorChange && cursor_ && !setting_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        Held* held = find(widget);
        if (held != nullptr && widget != nullptr && widget->testAttribute(Qt::WA_SetCursor) &&
            sameCursor(widget->cursor(), *cursor_)) {
            held = nullptr;
        }
        if (held != nullptr) {
            held->own = ownCursor(*widget);
            set(*widget, cursor_);
        }
    }
    return QObject::eventFilter(watched, event);
}

WindowCursor::Held* WindowCursor::find(const QWidget* widget) {
    for (Held& held : held_) {
        if (held.widget == widget) {
            return &held;
        }
    }
    return nullptr;
}

void WindowCursor::set(QWidget& widget, const std::optional<QCursor>& cursor) {
    setting_ = true;
    if (cursor) {
        widget.setCursor(*cursor);
    } else {
        widget.unsetCursor();
    }
    setting_ = false;
}

} // namespace folioset::app
