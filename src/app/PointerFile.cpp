/*
 * Loads a cursor or icon file as a QCursor: the bytes are checked against the directory header,
 * decoded by Qt's image reader in the format that the type field names, and paired with a hot
 * spot. Any failure along the way gives nullopt.
 */
#include "app/PointerFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>

namespace folioset::app {

namespace {

// ICONDIR: reserved (0), type (1 icon, 2 cursor), count; then the first ICONDIRENTRY, whose
// two 16-bit fields at offsets 4 and 6 hold a cursor's hot spot.
constexpr qsizetype kDirectorySize = 6;
constexpr qsizetype kEntrySize = 16;

// Little-endian 16-bit read; callers check the length before reading.
int little16(const QByteArray& bytes, qsizetype at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

std::optional<QCursor> LoadPointerPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // The file must hold the directory and one full entry, and its reserved field must be 0.
    if (bytes.size() < kDirectorySize + kEntrySize || little16(bytes, 0) != 0) {
        return std::nullopt;
    }
    const int type = little16(bytes, 2);
    // Only icon or cursor types with at least one image pass.
    if ((type != 1 && type != 2) || little16(bytes, 4) < 1) {
        return std::nullopt;
    }

    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, type == 2 ? "cur" : "ico");
    const QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }

    int hotX = image.width() / 2;
    int hotY = image.height() / 2;
    if (type == 2) {
        // The stored hot spot is clamped to the image's last pixel; example: 40 on a 32-pixel-wide
        // image becomes 31.
        hotX = std::min(little16(bytes, kDirectorySize + 4), image.width() - 1);
        hotY = std::min(little16(bytes, kDirectorySize + 6), image.height() - 1);
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace folioset::app
