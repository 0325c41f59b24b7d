/*
 * Opens the descriptor as a read-only ZIP through a duplicate and reports the package's declared
 * media type: nothing when [Content_Types].xml exists, otherwise the trimmed "mimetype" entry,
 * otherwise the media type that META-INF/manifest.xml gives the file-entry whose full path is "/".
 * Entries are read only within size limits, and any failure yields nothing rather than raising.
 */
#include "docx/PackageMediaType.h"

#include <string_view>

#include <unistd.h>
#include <zip.h>

#include <pugixml.hpp>

#include "docx/Limits.h"
#include "docx/ZipFileHandle.h"

namespace folioset::docx {

namespace {

class Archive {
  public:
    explicit Archive(int fd) {
        // The duplicate is what zip_discard closes, so the caller's descriptor stays open, though
        // the two share one file offset.
        const int own = dup(fd);
        if (own < 0) {
            return;
        }
        int error = 0;
        zip_ = zip_fdopen(own, ZIP_RDONLY, &error);
        if (zip_ == nullptr) {
            // When zip_fdopen fails, the duplicate is closed here.
            close(own);
        }
    }
    ~Archive() {
        if (zip_ != nullptr) {
            zip_discard(zip_);
        }
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool open() const { return zip_ != nullptr; }
    // Callers must check open() first, since zip_ is null otherwise.
    bool has(const char* name) const { return zip_name_locate(zip_, name, 0) >= 0; }

    // The entry's bytes, or nothing when it is missing, larger than `limit` or unreadable.
    std::optional<std::string> read(const char* name, zip_uint64_t limit) const {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size must be known and within `limit` before the buffer is allocated.
        if (zip_stat(zip_, name, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            stat.size > limit) {
            return std::nullopt;
        }
        const detail::ZipFileHandle file(zip_fopen(zip_, name, 0));
        if (!file) {
            return std::nullopt;
        }
        std::string bytes(stat.size, '\0');
        const zip_int64_t n = zip_fread(file.get(), bytes.data(), stat.size);
        // A short read counts as a failure, just as an error does.
        if (n < 0 || static_cast<zip_uint64_t>(n) != stat.size) {
            return std::nullopt;
        }
        return bytes;
    }

  private:
    zip_t* zip_ = nullptr;
};

// " application/x \n" gives "application/x"; all-whitespace text gives "".
std::string trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1));
}

std::optional<std::string> manifestRootType(const std::string& manifest) {
    pugi::xml_document document;
    if (!document.load_buffer(manifest.data(), manifest.size(), pugi::parse_default)) {
        return std::nullopt;
    }
    for (const pugi::xml_node entry : document.document_element().children()) {
        const std::string_view name = entry.name();
        // A root entry with a blank media type is skipped, and the search goes on.
        if (name.ends_with("file-entry") &&
            std::string_view(entry.attribute("manifest:full-path").value()) == "/") {
            const std::string type = trimmed(entry.attribute("manifest:media-type").value());
            if (!type.empty()) {
                return type;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> packageMediaType(int fd) {
    const Archive archive(fd);
    if (!archive.open() || archive.has("[Content_Types].xml")) {
        return std::nullopt;
    }
    if (const auto type = archive.read("mimetype", maxMediaTypeSize)) {
        // An empty "mimetype" falls through to the manifest.
        if (const std::string line = trimmed(*type); !line.empty()) {
            return line;
        }
    }
    if (const auto manifest = archive.read("META-INF/manifest.xml", maxManifestSize)) {
        return manifestRootType(*manifest);
    }
    return std::nullopt;
}

} // namespace folioset::docx
