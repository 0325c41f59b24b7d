/*
 * Turns dragged data into local paths, or into nothing when the data is not wholly local files.
 */
#include "app/DroppedFiles.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace folioset::app {

std::optional<std::vector<std::string>> droppedFiles(const QMimeData& data) {
    if (!data.hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty()) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(urls.size()));
    for (const QUrl& url : urls) {
        // A single URL that is not local rejects the whole drop rather than leaving out just that
        // entry.
        if (!url.isLocalFile()) {
            return std::nullopt;
        }
        // Encoded with Qt's file-name encoding, so the path is in the bytes the operating system
        // expects.
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

} // namespace folioset::app
