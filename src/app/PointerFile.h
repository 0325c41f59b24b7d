#pragma once

#include <QCursor>
#include <QString>

#include <optional>

namespace folioset::app {

// Reads a Windows cursor (.cur, with its hot spot) or icon (.ico, hot spot in the middle) file
// as a pointer image. Nothing when the file cannot be read or is not such a picture.
std::optional<QCursor> LoadPointerPicture(const QString& path);

} // namespace folioset::app
