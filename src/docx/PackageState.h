#pragma once

// The inside of a Package, shared by Package, ContentTypes and Relationships. Not part of the
// public interface.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zip.h>

#include "docx/ContentTypes.h"
#include "docx/DurableReplace.h"
#include "docx/Namespaces.h"
#include "docx/OpenArchive.h"
#include "docx/PartReference.h"
#include "docx/Relationships.h"
#include "docx/XmlPart.h"

namespace folioset::docx::detail {

struct Splice {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::string replacement;
};

struct Entry {
    std::string name;
    // Its index in the opened archive; nullopt for a part added since.
    std::optional<zip_uint64_t> index;
    zip_uint64_t size = 0;
    std::uint32_t crc = 0;
    bool directory = false;
    bool removed = false;
    // Set when the part is saved from `bytes` rather than from the archive or `xml`.
    bool replaced = false;
    // Set when `xml` is saved serialised.
    bool xmlChanged = false;
    // Set once the stored bytes were read to the end and their checksum matched.
    mutable bool verified = false;
    std::string bytes;
    std::unique_ptr<XmlPart> xml;
    std::vector<Splice> splices;
    // Set when the part is saved from another package's file, as stored there.
    std::shared_ptr<const PartReference> borrowed;

    bool untouched() const { return !replaced && !xmlChanged && splices.empty() && !borrowed; }
};

// What names an entry in lookups: percent-escapes decoded, ASCII case folded, no leading "/".
// A conforming package stores "word/my%20header.xml", others store "word/my header.xml"; both
// are the part that a target "my%20header.xml" names.
std::string entryKey(std::string_view name);

// What went wrong, in the words of the errno behind it when there is one ("Input/output error")
// rather than libzip's ("Read error: ...").
std::string zipErrorText(zip_error_t* error);

struct PackageState {
    std::string path;
    // The version of the file that was read, when it could be told.
    std::optional<FileIdentity> opened;
    // Shared with the parts other packages borrow from it, which keep it open.
    std::shared_ptr<OpenArchive> archive;
    // archive's own, for short.
    zip_t* zip = nullptr;
    std::vector<std::unique_ptr<Entry>> entries;
    std::map<std::string, Entry*> byName;
    Flavor flavor = Flavor::Transitional;
    std::string mainPart;
    bool modified = false;
    ContentTypes contentTypes{*this};
    std::map<std::string, std::unique_ptr<Relationships>> relationships;

    PackageState() = default;
    PackageState(const PackageState&) = delete;
    PackageState& operator=(const PackageState&) = delete;
    ~PackageState() = default;

    // Null when the part does not exist (or was removed).
    Entry* find(std::string_view name) const;
    Entry& require(std::string_view name) const;
    Entry& add(std::string_view name);

    std::string readStored(const Entry& entry) const;
    // Reads the stored entry to its end and checks its size and checksum.
    void verifyStored(const Entry& entry) const;
    // Reads every stored entry that is copied at save and not yet verified, so that a damaged
    // member is reported before anything is written.
    void verifyStoredEntries() const;
    // The size the entry will be saved at, when it is known without reading or serialising it.
    std::optional<std::uint64_t> knownSize(const Entry& entry) const;
    std::string currentBytes(const Entry& entry) const;
    const XmlPart& parsed(Entry& entry) const;
    const pugi::xml_document* xmlIfExists(std::string_view name) const;
    pugi::xml_document& editXml(std::string_view name);
    pugi::xml_document& createXml(std::string_view name);
    Relationships& relationshipsOf(std::string_view sourcePart);

    [[noreturn]] void fail(const std::string& reason) const;
};

} // namespace folioset::docx::detail
