#pragma once

// An Office Open XML package of a Word document, opened read-only from its file. Parts are read
// and parsed only when asked for; at save, changed parts are written as serialised and every
// untouched entry is copied with its compressed bytes as they were.
//
// Part names are the zip entry names, without a leading "/" ("word/document.xml"); lookups
// ignore case, as part names do. Every failure raises folioset::Error naming the file.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docx/ContentTypes.h"
#include "docx/DurableReplace.h"
#include "docx/Namespaces.h"
#include "docx/PartReference.h"
#include "docx/Relationships.h"

namespace pugi {
class xml_document;
}

namespace folioset::docx {

namespace detail {
struct PackageState;
}

class Package {
  public:
    // Refuses, with one sentence naming the file, anything that is not a Word package: a missing
    // path, a folder, an unreadable or empty file, a legacy .doc, an encrypted document, RTF,
    // a damaged or truncated ZIP, a package without [Content_Types].xml or a Word main document.
    explicit Package(std::string path);
    ~Package();
    Package(Package&&) noexcept;
    Package& operator=(Package&&) noexcept;
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // The path the package was opened from.
    const std::string& path() const noexcept;
    // The version of that file read (device, inode, size, times); nullopt when it could not be
    // asked, or after a save, the version written.
    std::optional<FileIdentity> openedVersion() const noexcept;
    // Strict when the main document is reached through a Strict relationship type.
    Flavor flavor() const noexcept;
    // The main document part, found through _rels/.rels.
    const std::string& mainDocumentPart() const noexcept;

    // The first part of relationship type `name` ("styles", "numbering", "settings"...) from
    // the main document part; nullopt when it has none or its target is missing.
    std::optional<std::string> mainDocumentRelated(std::string_view name) const;
    std::optional<std::string> stylesPart() const { return mainDocumentRelated("styles"); }
    std::optional<std::string> numberingPart() const { return mainDocumentRelated("numbering"); }
    std::optional<std::string> settingsPart() const { return mainDocumentRelated("settings"); }

    bool hasPart(std::string_view name) const;
    // The part's name as stored, found without regard to case.
    std::optional<std::string> findPart(std::string_view name) const;
    // Every part as it will be saved (added ones included, folder entries left out), in order.
    std::vector<std::string> partNames() const;
    // The size of the part's content as it will be saved.
    std::uint64_t partSize(std::string_view name) const;

    // The part's bytes as they will be saved (a changed XML part serialised).
    std::string readBytes(std::string_view name) const;
    // Streams the stored part's original bytes in chunks without holding it whole; `sink`
    // returns false to stop early. The checksum is verified when the end is reached.
    void readChunks(std::string_view name,
                    const std::function<bool(std::string_view chunk)>& sink) const;
    // True when the part's saved bytes would equal `bytes` (sizes and checksums first).
    bool hasSameBytes(std::string_view name, std::string_view bytes) const;
    // A part whose bytes equal `bytes`, to store identical media once.
    std::optional<std::string> findPartWithBytes(std::string_view bytes) const;
    std::optional<std::string> findPartWithBytes(const PartReference& part) const;

    // The part as stored in this package's file, for another package to copy at its save
    // without reading it into memory; the part is read through once here, so that damage is
    // reported as this document's. Null when its bytes exist in memory only (changed or added).
    std::shared_ptr<const PartReference> referencePart(std::string_view name) const;

    // The part parsed (whitespace-only text kept), parsed on first use. Raises when the part is
    // missing or not well-formed XML.
    const pugi::xml_document& xml(std::string_view name) const;
    // The same document for editing: the part is re-serialised at save.
    pugi::xml_document& editXml(std::string_view name);

    // Adds a new part, or replaces an existing one whole, with these bytes.
    void addPart(std::string_view name, std::string bytes);
    // The same with the bytes of a part of another package, copied from its file at save as
    // they are stored there. The save fails, and says so, when that file was written to since.
    void addPart(std::string_view name, std::shared_ptr<const PartReference> part);
    // Adds a new (or replaces an existing) XML part and returns its empty document to fill; an
    // XML declaration is written before it at save.
    pugi::xml_document& addXmlPart(std::string_view name);
    void removePart(std::string_view name);
    // At save, bytes [offset, offset + length) of the stored part are replaced by `replacement`
    // while the rest is streamed from the original. Splices of one part must not overlap, except
    // that a splice of exactly the same range replaces the earlier one; a part that is spliced
    // cannot also be edited as XML.
    void splicePart(std::string_view name, std::uint64_t offset, std::uint64_t length,
                    std::string replacement);

    // A part name not yet in the package: `stem` + the smallest number from 1 + "." +
    // `extension` ("word/header", "xml" -> "word/header3.xml").
    std::string uniquePartName(std::string_view stem, std::string_view extension) const;

    ContentTypes& contentTypes();
    const ContentTypes& contentTypes() const;
    // The relationships of `sourcePart` ("" for the package's own); empty when it has none,
    // created at the first addition.
    Relationships& relationships(std::string_view sourcePart);
    const Relationships& relationships(std::string_view sourcePart) const;

    // Reads every stored part the save would copy as it is, and checks it against its checksum,
    // as the save does first (a damaged member is refused before anything is written): done
    // beforehand, on another thread, it is done for the save. Raises on a damaged part.
    void verifyStoredParts() const;

    // True when a part was changed, added, spliced or removed since opening.
    bool modified() const noexcept;

    // Replaces the file at `path` whole: a temporary file in its folder (untouched entries copied
    // raw), flushed to disk, given the original's mode and owner and renamed over it, then the
    // folder flushed. A symbolic link's target is replaced. On failure nothing at `path`
    // changes and no temporary file is left. Refuses a read-only file or folder.
    void saveAs(const std::string& path);
    void save() { saveAs(path()); }
    // The first step of saveAs alone: the new content written beside `path`, not yet in its
    // place (a SaveGroup puts it there). Touches only this package's own state and file, so it
    // may be done on another thread once nothing else uses the package, unless it borrowsParts().
    PendingReplace writeReplacement(const std::string& path);
    // True when parts pasted from another package are copied from that package's file at save,
    // which other threads may be reading.
    bool borrowsParts() const noexcept;

  private:
    std::unique_ptr<detail::PackageState> state_;
};

} // namespace folioset::docx
