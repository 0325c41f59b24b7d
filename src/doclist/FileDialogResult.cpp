/*
 * Converts between the file dialog's `FileName` text and full paths. `chosenFiles` splits that
 * text at its NUL characters and joins each name to the leading folder part, while
 * `dialogFileName` builds the text back from paths. Both use the same separator and part-end
 * characters, so what one writes the other reads.
 */
#include "doclist/FileDialogResult.h"

#include <algorithm>

namespace folioset::doclist {

namespace {

constexpr char kSeparator = '/';
constexpr char kPartEnd = '\0';

// Each NUL ends a part, so a trailing NUL yields an empty last part: "a\0b\0" gives "a", "b", "".
std::vector<std::string> splitAtNul(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find(kPartEnd, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind(kSeparator);
    if (slash == std::string::npos) {
        return {};
    }
    // With no separator there is no folder, so such a path makes `dialogFileName` fall back to
    // full paths.
    return slash == 0 ? std::string(1, kSeparator) : path.substr(0, slash);
}

} // namespace

std::string reduceDoubledSeparators(const std::string& path) {
    std::string reduced;
    reduced.reserve(path.size());
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        reduced.push_back(path[i]);
        // Skipping the second one means three in a row become two: "a///b" gives "a//b".
        if (path[i] == kSeparator && i + 1 < path.size() && path[i + 1] == kSeparator) {
            ++i;
        }
    }
    return reduced;
}

std::vector<std::string> chosenFiles(const std::string& fileName) {
    if (fileName.empty()) {
        return {};
    }
    std::vector<std::string> parts = splitAtNul(fileName);
    if (parts.size() == 1) {
        return parts;
    }
    std::vector<std::string> files;
    files.reserve(parts.size() - 1);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // With an empty folder part, "" + "/" + "/x/a" gives "//x/a", reduced to "/x/a".
        files.push_back(reduceDoubledSeparators(parts[0] + kSeparator + parts[i]));
    }
    return files;
}

std::string dialogFileName(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return {};
    }
    if (paths.size() == 1) {
        return paths.front();
    }
    const std::string folder = folderOf(paths.front());
    const bool oneFolder = std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
        return !folder.empty() && folderOf(path) == folder;
    });
    std::string text = oneFolder ? folder : std::string();
    for (const std::string& path : paths) {
        text += kPartEnd;
        if (!oneFolder) {
            text += path;
        } else if (folder.size() == 1) {
            text += path.substr(1);
        } else {
            text += path.substr(folder.size() + 1);
        }
    }
    return text;
}

} // namespace folioset::doclist
