#include "app/ButtonPictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace folioset::app {

namespace {

constexpr int kSide = 32;

const QColor kOutline(0x55, 0x5B, 0x66);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kFold(0xDD, 0xE3, 0xEA);
const QColor kTextLine(0x9A, 0xB0, 0xC8);
const QColor kWordBlue(0x2B, 0x57, 0x9A);
const QColor kFolderBack(0xE8, 0xA8, 0x17);
const QColor kFolderFront(0xFF, 0xD5, 0x4F);
const QColor kFolderEdge(0xA6, 0x74, 0x00);
const QColor kPlusRed(0xD3, 0x2F, 0x2F);
const QColor kPlusEdge(0x8E, 0x1B, 0x1B);

QImage blank() {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A page with its top right corner folded over, and a few lines of text.
void drawPage(QPainter& painter, const QRectF& page, double fold, int firstLine) {
    QPainterPath outline;
    outline.moveTo(page.left(), page.top());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.right(), page.bottom());
    outline.lineTo(page.left(), page.bottom());
    outline.closeSubpath();
    painter.setPen(QPen(kOutline, 1.0));
    painter.setBrush(kPaper);
    painter.drawPath(outline);

    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    painter.setBrush(kFold);
    painter.drawPath(corner);

    painter.setPen(QPen(kTextLine, 1.0));
    for (double y = page.top() + firstLine; y < page.bottom() - 2.0; y += 3.0) {
        const double right =
            (y < page.top() + fold + 1.0) ? page.right() - fold - 2.0 : page.right() - 3.0;
        painter.drawLine(QPointF(page.left() + 3.0, y), QPointF(right, y));
    }
}

QPixmap finish(QPainter& painter, const QImage& image) {
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap wordPagePicture() {
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPage(painter, QRectF(9.5, 1.5, 19.0, 28.0), 6.0, 5);

    const QRectF badge(1.5, 9.5, 17.0, 15.0);
    painter.setPen(QPen(kWordBlue.darker(130), 1.0));
    painter.setBrush(kWordBlue);
    painter.drawRoundedRect(badge, 2.0, 2.0);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge.adjusted(0.0, 1.0, 0.0, 0.0), Qt::AlignCenter, QStringLiteral("W"));
    return finish(painter, image);
}

QPixmap openFolderPicture() {
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFolderEdge, 1.0));

    // The back of the folder with its tab.
    const QPolygonF back(
        {{1.5, 5.5}, {11.5, 5.5}, {13.5, 8.5}, {27.5, 8.5}, {27.5, 27.5}, {1.5, 27.5}});
    painter.setBrush(kFolderBack);
    painter.drawPolygon(back);

    // A sheet of paper standing in the open folder.
    painter.setPen(QPen(kOutline, 1.0));
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(5.5, 10.5, 19.0, 10.0));

    // The front flap, opened towards the viewer.
    const QPolygonF front({{7.5, 14.5}, {31.0, 14.5}, {26.5, 27.5}, {1.5, 27.5}});
    painter.setPen(QPen(kFolderEdge, 1.0));
    painter.setBrush(kFolderFront);
    painter.drawPolygon(front);
    return finish(painter, image);
}

QPixmap pagesWithPlusPicture() {
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPage(painter, QRectF(2.5, 1.5, 17.0, 22.0), 5.0, 5);
    drawPage(painter, QRectF(9.5, 7.5, 18.0, 23.0), 5.0, 5);

    // The plus, outlined so that it stands out from the page under it.
    QPainterPath plus;
    plus.addRect(QRectF(17.5, 21.0, 14.0, 5.0));
    plus.addRect(QRectF(22.0, 16.5, 5.0, 14.0));
    plus.setFillRule(Qt::WindingFill);
    painter.setPen(QPen(kPlusEdge, 1.0));
    painter.setBrush(kPlusRed);
    painter.drawPath(plus.simplified());
    return finish(painter, image);
}

QPixmap transparentPicture() {
    return QPixmap::fromImage(blank());
}

QPixmap windowIconPicture() {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    // Seen under icewm: an alpha of 8 or less is drawn as opaque, 12 is blended. Grey at 12 in
    // 255 differs from any title bar by a few levels at most.
    image.fill(qRgba(128, 128, 128, 12));
    return QPixmap::fromImage(image);
}

} // namespace folioset::app
