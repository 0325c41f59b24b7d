/*
 * Paints the frame instead of the style. It draws an etched rectangle whose top edge runs through
 * the middle of the caption, then paints the caption over a patch of window background that breaks
 * that line.
 */
#include "app/Frame.h"

#include <QPainter>
#include <qdrawutil.h>

namespace folioset::app {

namespace {

// Where the caption starts, and the room on each side of it.
constexpr int kCaptionLeft = 6;
constexpr int kCaptionPadding = 2;

} // namespace

void Frame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // Half the font height puts the top edge level with the middle of the caption's text.
    const int lineTop = metrics.height() / 2;
    qDrawShadeRect(&painter, QRect(0, lineTop, width(), height() - lineTop), palette(), true, 1);

    if (title().isEmpty()) {
        return;
    }
    const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding,
                        metrics.height());
    // Filling with the window brush hides the line behind the caption, with two pixels of room on
    // each side.
    painter.fillRect(caption, palette().brush(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

} // namespace folioset::app
