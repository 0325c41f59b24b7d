/*
 * Implements a checkable button that behaves as a one-shot push button, with its picture drawn
 * above its caption. A click toggles the check state, toggled raises Click, and onClick, finding
 * Value 1, unchecks the button; that second toggle raises a nested Click that finds 0 and returns,
 * after which the action runs. sizeHint and paintEvent share the same edge and margin insets, so
 * the drawn content fits the hinted size.
 */
#include "app/PictureButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <algorithm>

namespace folioset::app {

namespace {

// Room between the raised edge and the picture or caption.
constexpr int kEdge = 2;
constexpr int kMargin = 1;

} // namespace

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // toggled fires on every change of the check state, from the user or from setValue, so both
    // reach Click.
    connect(this, &QAbstractButton::toggled, this, [this] { emit Click(); });
    connect(this, &PictureButton::Click, this, &PictureButton::onClick);
}

int PictureButton::Value() const {
    return isChecked() ? 1 : 0;
}

void PictureButton::setValue(int value) {
    // Any value other than 1 unchecks the button.
    setChecked(value == 1);
}

void PictureButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
}

QSize PictureButton::sizeHint() const {
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    const int width = std::max(caption.width(), picture_.width()) + 2 * (kEdge + kMargin);
    // The caption is stacked under the picture and the width is the wider of the two, each with
    // edge and margin on both sides; example: a 32x32 picture and a 50x15 caption give 56 by 53.
    const int height = caption.height() + picture_.height() + 2 * (kEdge + kMargin);
    return {width, height};
}

void PictureButton::onClick() {
    if (Value() != 1) {
        return;
    }
    // Value is back at 0 before the action runs, so an action that reads Value sees 0.
    setValue(0);
    if (action_) {
        action_();
    }
}

void PictureButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // A checked state is drawn sunken in the same way as a held press.
    const bool sunken = isDown() || isChecked();
    const QBrush face(palette().color(QPalette::Button));
    qDrawWinButton(&painter, rect(), palette(), sunken, &face);

    constexpr int inset = kEdge + kMargin;
    QRect content = rect().adjusted(inset, inset, -inset, -inset);
    if (sunken) {
        // Content moves one pixel down and right when sunken, so the face looks pressed.
        content.translate(1, 1);
    }
    constexpr int wrap = Qt::TextWordWrap | Qt::TextShowMnemonic;
    constexpr int atBottom = static_cast<int>(Qt::AlignHCenter) | static_cast<int>(Qt::AlignBottom);
    // The caption is laid out bottom-centred in the content, then widened to the full content
    // width so drawText centres each wrapped line across it.
    QRect caption = painter.fontMetrics().boundingRect(content, atBottom | wrap, text());
    caption.setLeft(content.left());
    caption.setRight(content.right());
    int captionFlags = atBottom | wrap;

    // The picture sits centred above the caption; where it has no room (the small "..."
    // buttons), the caption alone is centred.
    const int above = caption.top() - content.top();
    // The size is taken in device-independent pixels, so a pixmap with a device pixel ratio above
    // 1 is measured in layout units.
    const QSize size = picture_.deviceIndependentSize().toSize();
    if (!picture_.isNull() && above >= size.height()) {
        // The picture is centred across the content and vertically within the space above the
        // caption.
        const QPoint at(content.left() + (content.width() - size.width()) / 2,
                        content.top() + (above - size.height()) / 2);
        painter.drawPixmap(at, picture_);
    } else {
        caption = content;
        captionFlags = static_cast<int>(Qt::AlignCenter) | wrap;
    }
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(caption, captionFlags, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame hugs the caption text as actually drawn, two pixels wider and one pixel
        // taller on each side.
        focus.rect = painter.fontMetrics()
                         .boundingRect(caption, captionFlags, text())
                         .adjusted(-2, -1, 2, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace folioset::app
