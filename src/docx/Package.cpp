/*
 * Opens the ZIP package of a Word document and keeps each of its parts as an entry. An entry can
 * be read, parsed, replaced, spliced, borrowed from another package or removed. The constructor
 * indexes every ZIP entry into PackageState under a key that ignores ASCII case, rejecting damaged
 * or unsafe names. It then finds the main part through the root relationships and checks that
 * part's content type. An entry's current bytes come, in order of precedence, from replaced bytes,
 * an edited XML tree, a borrowed PartReference, or the stored bytes with splices applied;
 * knownSize, currentBytes and partSize follow that order. Each change sets modified, and each full
 * read of stored bytes marks the entry verified.
 */
#include "docx/Package.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/UniqueFd.h"
#include "docx/EntryReader.h"
#include "docx/InputFile.h"
#include "docx/Limits.h"
#include "docx/PackageState.h"
#include "docx/PartName.h"
#include "docx/ZipFileSource.h"
#include "docx/ZipNames.h"

namespace folioset::docx {

namespace detail {

// A system error with a nonzero code gets strerror's text, a zlib error gets one fixed message
// about damage, and any other error gets libzip's own text.
std::string zipErrorText(zip_error_t* error) {
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0) {
        return std::strerror(system);
    }
    if (zip_error_system_type(error) == ZIP_ET_ZLIB) {
        return "its compressed data is damaged";
    }
    return zip_error_strerror(error);
}

// The name goes through entryNameOf and is then lowercased, so names differing only in ASCII case
// share one key and therefore one entry.
std::string entryKey(std::string_view name) {
    return core::asciiLowercase(entryNameOf(name));
}

// Every failure throws an Error that carries the package path; fail never returns.
void PackageState::fail(const std::string& reason) const {
    throw Error(path, reason);
}

Entry* PackageState::find(std::string_view name) const {
    const auto it = byName.find(entryKey(name));
    // A removed entry stays in byName until add reuses its key, so every lookup has to skip it.
    if (it == byName.end() || it->second->removed) {
        return nullptr;
    }
    return it->second;
}

Entry& PackageState::require(std::string_view name) const {
    Entry* entry = find(name);
    // Folder entries are never parts, so requiring one fails just like a missing name.
    if (entry == nullptr || entry->directory) {
        fail("the document has no part named " + std::string(name));
    }
    return *entry;
}

Entry& PackageState::add(std::string_view name) {
    std::string_view n = name;
    // Leading slashes are dropped, so "/word/a.xml" and "word/a.xml" name the same part.
    while (n.starts_with('/')) {
        n.remove_prefix(1);
    }
    if (n.empty() || n.ends_with('/')) {
        fail("\"" + std::string(name) + "\" cannot name a part");
    }
    const std::string key = entryKey(n);
    const auto it = byName.find(key);
    // Adding a name that is already live returns that entry as it is; the caller then overwrites
    // its content fields.
    if (it != byName.end()) {
        Entry& old = *it->second;
        if (!old.removed) {
            return old;
        }
        // A removed part that comes back is a new entry at the end.
        byName.erase(it);
    }
    auto entry = std::make_unique<Entry>();
    // A new entry is stored under its part name, percent-escaped, as readers look it up.
    entry->name = zipItemNameOf(n);
    Entry& ref = *entry;
    entries.push_back(std::move(entry));
    byName[key] = &ref;
    return ref;
}

std::string PackageState::readStored(const Entry& entry) const {
    // An entry without a ZIP index was added in this session and has no stored bytes, so this
    // returns an empty string.
    if (!entry.index) {
        return {};
    }
    // The entry is marked verified only after all of it has been read; a read that throws leaves
    // the flag unset.
    std::string out = EntryReader(path, zip, *entry.index, entry.name, entry.size).readRest();
    entry.verified = true;
    return out;
}

void PackageState::verifyStored(const Entry& entry) const {
    EntryReader(path, zip, *entry.index, entry.name, entry.size).skipRest();
    entry.verified = true;
}

void PackageState::verifyStoredEntries() const {
    for (const auto& entry : entries) {
        // Only live stored entries that have never been read in full, and that no edit has
        // touched, are read through here.
        if (!entry->removed && !entry->directory && entry->index && !entry->verified &&
            entry->untouched()) {
            verifyStored(*entry);
        }
    }
}

// Every source but an edited XML tree has a size known without building the bytes; the tree would
// have to be serialized first. Each splice shifts the size by its length difference: a 100-byte
// part with 10 bytes replaced by 4 gives 94.
std::optional<std::uint64_t> PackageState::knownSize(const Entry& entry) const {
    if (entry.replaced) {
        return entry.bytes.size();
    }
    if (entry.xmlChanged) {
        return std::nullopt;
    }
    if (entry.borrowed) {
        return entry.borrowed->size;
    }
    std::uint64_t size = entry.size;
    for (const Splice& splice : entry.splices) {
        size = size - splice.length + splice.replacement.size();
    }
    return size;
}

// Splices stay sorted by offset and never overlap, as splicePart enforces, so one pass copying the
// stored bytes between them rebuilds the part. For example, stored "abcdef" with a splice at
// offset 2, length 2, replacement "Q" becomes "abQef".
std::string PackageState::currentBytes(const Entry& entry) const {
    if (entry.replaced) {
        return entry.bytes;
    }
    if (entry.xmlChanged && entry.xml) {
        return entry.xml->serialize();
    }
    if (entry.borrowed) {
        return entry.borrowed->read();
    }
    std::string stored = readStored(entry);
    if (entry.splices.empty()) {
        return stored;
    }
    std::string out;
    std::uint64_t pos = 0;
    for (const Splice& s : entry.splices) {
        out.append(stored, static_cast<size_t>(pos), static_cast<size_t>(s.offset - pos));
        out += s.replacement;
        pos = s.offset + s.length;
    }
    out.append(stored, static_cast<size_t>(pos));
    return out;
}

const XmlPart& PackageState::parsed(Entry& entry) const {
    // Only untouched or borrowed entries are checked against maxParsedPartSize, using the recorded
    // size before any bytes are read; the shift by 20 turns the limit into MB for the message.
    const std::uint64_t size = entry.borrowed ? entry.borrowed->size : entry.size;
    if (!entry.xml && (entry.untouched() || entry.borrowed) && size > maxParsedPartSize) {
        fail("the part " + entry.name + " is larger than " +
             std::to_string(maxParsedPartSize >> 20) +
             " MB, far beyond any real document, so the document is not edited");
    }
    if (!entry.xml) {
        // Spliced and borrowed entries need currentBytes to assemble their bytes; the others are
        // parsed straight from their replaced bytes or from the stored entry.
        if (!entry.splices.empty() || entry.borrowed) {
            entry.xml = XmlPart::parse(currentBytes(entry), path, entry.name);
        } else {
            const std::string bytes = entry.replaced ? entry.bytes : readStored(entry);
            entry.xml = XmlPart::parse(bytes, path, entry.name);
        }
    }
    return *entry.xml;
}

const pugi::xml_document* PackageState::xmlIfExists(std::string_view name) const {
    Entry* entry = find(name);
    if (entry == nullptr || entry->directory) {
        return nullptr;
    }
    return &parsed(*entry).document();
}

pugi::xml_document& PackageState::editXml(std::string_view name) {
    Entry& entry = require(name);
    // Splices are offsets into the stored bytes, and an XML edit would make them meaningless, so
    // the two never mix.
    if (!entry.splices.empty()) {
        fail("the part " + entry.name + " cannot be edited as XML once it is spliced");
    }
    // The tree is parsed before the borrowed and replaced sources are dropped, because parsing may
    // still need those bytes.
    parsed(entry);
    entry.xmlChanged = true;
    entry.borrowed.reset();
    if (entry.replaced) {
        entry.replaced = false;
        entry.bytes.clear();
    }
    modified = true;
    return entry.xml->document();
}

pugi::xml_document& PackageState::createXml(std::string_view name) {
    Entry& entry = add(name);
    // Every other content source is cleared, so the fresh tree is what currentBytes and knownSize
    // see.
    entry.xml = XmlPart::fresh();
    entry.xmlChanged = true;
    entry.replaced = false;
    entry.bytes.clear();
    entry.splices.clear();
    entry.borrowed.reset();
    modified = true;
    return entry.xml->document();
}

Relationships& PackageState::relationshipsOf(std::string_view sourcePart) {
    std::string source(sourcePart);
    while (source.starts_with('/')) {
        source.erase(0, 1);
    }
    // An existing part passes its stored spelling on to Relationships; the key ignores case either
    // way, so each source part gets one cached Relationships object.
    if (Entry* entry = find(source)) {
        source = entry->name;
    }
    const std::string key = entryKey(source);
    auto it = relationships.find(key);
    if (it == relationships.end()) {
        // The object is built on first request and kept for the package's life; the constructor
        // asks for "" to get the root relationships.
        std::unique_ptr<Relationships> rels(new Relationships(*this, source, relsPartFor(source)));
        it = relationships.emplace(key, std::move(rels)).first;
    }
    return *it->second;
}

} // namespace detail

namespace {

// Why an entry name could not be a part name, or empty: a name that climbs out of the package,
// starts at the root or uses a backslash as a folder separator is read differently by other
// programs (some write it outside the folder they unpack into).
std::string entryNameFault(std::string_view name) {
    if (name.starts_with('/')) {
        return "starts with /";
    }
    if (name.find('\\') != std::string_view::npos) {
        return "holds a backslash";
    }
    // Each slash-separated segment is checked on its own, so "a/../b" and ".." fail while "a..b"
    // and "..x" pass.
    for (std::string_view rest = name; !rest.empty();) {
        const size_t slash = rest.find('/');
        if (rest.substr(0, slash) == "..") {
            return "climbs out of its folder with ..";
        }
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return {};
}

// The prefixes of WordprocessingML types and of application/vnd.ms-word. types; the constructor
// also requires the ".main+xml" ending.
bool isWordMainContentType(std::string_view type) {
    return type.starts_with("application/vnd.openxmlformats-officedocument.wordprocessingml.") ||
           type.starts_with("application/vnd.ms-word.");
}

} // namespace

Package::Package(std::string path) : state_(std::make_unique<detail::PackageState>()) {
    detail::PackageState& s = *state_;
    s.path = std::move(path);
    core::UniqueFd fd = openZipPackageFile(s.path);
    // The identity is taken from the descriptor libzip will read, so it describes the very file
    // opened; if fstat fails, opened stays empty and OpenArchive::unchanged reports false.
    if (struct stat status{}; fstat(fd.get(), &status) == 0) {
        s.opened = identityOf(status);
    }
    // libzip hands back names as C strings, so a NUL would cut a name short without notice; the
    // raw directory is checked before opening.
    if (centralDirectoryNameHoldsNul(fd.get())) {
        s.fail("the document is damaged: an entry name holds a NUL character, which no part "
               "name does");
    }
    // The archive's descriptor is the archive's; the package asks about the file through its own.
    core::UniqueFd watch(fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    zip_error_t openError;
    zip_error_init(&openError);
    zip_t* archive = openZipFile(std::move(fd), &openError);
    // The code is copied out before zip_error_fini releases the error.
    const int errorCode = zip_error_code_zip(&openError);
    zip_error_fini(&openError);
    if (archive == nullptr) {
        // Each case ends in fail, which throws, so none falls through into the next.
        switch (errorCode) {
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            s.fail("the document is damaged or incomplete: its ZIP directory cannot be read");
        case ZIP_ER_MEMORY:
            s.fail("there is not enough memory to open the document");
        default: {
            zip_error_t error;
            zip_error_init_with_code(&error, errorCode);
            const std::string detail = zip_error_strerror(&error);
            zip_error_fini(&error);
            s.fail("the document cannot be opened as a ZIP package (" + detail + ")");
        }
        }
    }
    // OpenArchive owns the archive from here on and discards it only when its last holder lets go,
    // whether that is this package or a PartReference made by referencePart.
    s.archive = std::make_shared<detail::OpenArchive>(s.path, archive, std::move(watch), s.opened);
    s.zip = archive;
    const zip_int64_t count = zip_get_num_entries(s.zip, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(s.zip, i, ZIP_FL_ENC_GUESS, &st) != 0 || st.name == nullptr) {
            s.fail("the document is damaged: entry " + std::to_string(i) +
                   " of its ZIP directory cannot be read");
        }
        std::string name = st.name;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE) {
            s.fail("the document is a password-protected ZIP archive, which Word cannot open "
                   "either; unpack it and pack it again without a password");
        }
        if (const std::string fault = entryNameFault(name); !fault.empty()) {
            s.fail("the document is damaged: its entry \"" + name + "\" " + fault +
                   ", which no part name does");
        }
        const std::string key = detail::entryKey(name);
        // Keys ignore ASCII case, so two entries that differ only in case count as duplicates.
        if (s.byName.contains(key)) {
            s.fail("the document is damaged: it holds two entries named " + name);
        }
        auto entry = std::make_unique<detail::Entry>();
        // A name ending in a slash is a folder; it stays in the index but is never treated as a
        // part.
        entry->directory = name.ends_with('/');
        entry->name = std::move(name);
        entry->index = i;
        entry->size = st.size;
        entry->crc = st.crc;
        s.byName[key] = entry.get();
        s.entries.push_back(std::move(entry));
    }
    // Only these two entries are required up front; the main part and everything else are found
    // through them.
    if (s.find("[Content_Types].xml") == nullptr) {
        s.fail("the document is damaged or not a Word document: it has no [Content_Types].xml");
    }
    if (s.find("_rels/.rels") == nullptr) {
        s.fail("the document is damaged or not a Word document: it has no _rels/.rels, so its "
               "main part cannot be found");
    }
    const Relationships& root = s.relationshipsOf("");
    std::optional<Relationship> office;
    for (const Relationship& r : root.list()) {
        if (!r.external && isRelationshipType(r.type, "officeDocument")) {
            office = r;
            // The first internal officeDocument relationship picks the main part, and its type's
            // base decides between Strict and Transitional.
            s.flavor = r.type.starts_with(ns::relationshipTypeBase.strict) ? Flavor::Strict
                                                                           : Flavor::Transitional;
            break;
        }
    }
    if (!office) {
        s.fail("this is not a Word document: the package has no main document");
    }
    const auto main = root.resolve(*office);
    if (!main || s.find(*main) == nullptr) {
        s.fail("the document is damaged: its main part " + office->target + " is missing");
    }
    s.mainPart = s.find(*main)->name;
    const std::string type = s.contentTypes.typeOf(s.mainPart);
    // The main part's type must be a Word type ending in ".main+xml"; if it is a spreadsheet or
    // presentation type instead, the error says so.
    if (!isWordMainContentType(type) || !type.ends_with(".main+xml")) {
        if (type.find("spreadsheetml") != std::string::npos) {
            s.fail("this is an Excel workbook, not a Word document");
        }
        if (type.find("presentationml") != std::string::npos) {
            s.fail("this is a PowerPoint presentation, not a Word document");
        }
        s.fail("this is not a Word document: the package holds no Word main document (its main "
               "part is " +
               (type.empty() ? std::string("untyped") : type) + ")");
    }
}

Package::~Package() = default;
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;

const std::string& Package::path() const noexcept {
    return state_->path;
}
void Package::verifyStoredParts() const {
    state_->verifyStoredEntries();
}

std::optional<FileIdentity> Package::openedVersion() const noexcept {
    return state_->opened;
}
Flavor Package::flavor() const noexcept {
    return state_->flavor;
}
const std::string& Package::mainDocumentPart() const noexcept {
    return state_->mainPart;
}

// Relationships of the requested type are tried in order, and the first whose target exists as a
// part wins, returned in its stored spelling.
std::optional<std::string> Package::mainDocumentRelated(std::string_view name) const {
    const Relationships& rels = relationships(state_->mainPart);
    for (const Relationship& r : rels.findByType(name)) {
        if (auto part = rels.resolve(r); part && hasPart(*part)) {
            return findPart(*part);
        }
    }
    return std::nullopt;
}

bool Package::hasPart(std::string_view name) const {
    const detail::Entry* entry = state_->find(name);
    return entry != nullptr && !entry->directory;
}

std::optional<std::string> Package::findPart(std::string_view name) const {
    const detail::Entry* entry = state_->find(name);
    if (entry == nullptr || entry->directory) {
        return std::nullopt;
    }
    return entry->name;
}

std::vector<std::string> Package::partNames() const {
    std::vector<std::string> names;
    for (const auto& entry : state_->entries) {
        if (!entry->removed && !entry->directory) {
            names.push_back(entry->name);
        }
    }
    return names;
}

std::uint64_t Package::partSize(std::string_view name) const {
    const detail::Entry& entry = state_->require(name);
    // Untouched entries and purely borrowed ones report their recorded size; after any other
    // change, the bytes are assembled just to measure them.
    if (entry.untouched()) {
        return entry.size;
    }
    if (entry.borrowed && !entry.xmlChanged && !entry.replaced) {
        return entry.borrowed->size;
    }
    return state_->currentBytes(entry).size();
}

std::string Package::readBytes(std::string_view name) const {
    return state_->currentBytes(state_->require(name));
}

void Package::readChunks(std::string_view name,
                         const std::function<bool(std::string_view)>& sink) const {
    const detail::Entry& entry = state_->require(name);
    // A part with no stored entry is handed to sink whole, in one call.
    if (!entry.index) {
        const std::string bytes = state_->currentBytes(entry);
        sink(bytes);
        return;
    }
    detail::EntryReader reader(state_->path, state_->zip, *entry.index, entry.name, entry.size);
    // Reads go in 64 KiB chunks, and a short read marks the end; an entry that is an exact
    // multiple of 64 KiB ends with one zero-length read that sink never sees.
    std::string buffer(std::size_t{1} << 16, '\0');
    for (;;) {
        const std::size_t n = reader.read(buffer.data(), buffer.size());
        // A sink that returns false stops the read early, and the entry stays unverified because
        // its end was never reached.
        if (n > 0 && !sink(std::string_view(buffer.data(), n))) {
            return;
        }
        if (n < buffer.size()) {
            break;
        }
    }
    entry.verified = true;
}

bool Package::hasSameBytes(std::string_view name, std::string_view bytes) const {
    const detail::Entry* entry = state_->find(name);
    if (entry == nullptr || entry->directory) {
        return false;
    }
    // For an untouched stored entry, the size and CRC-32 reject most mismatches without reading
    // the archive; a CRC match still falls through to a full comparison.
    if (entry->untouched() && entry->index) {
        if (entry->size != bytes.size()) {
            return false;
        }
        uLong crc = crc32(0L, Z_NULL, 0);
        for (size_t pos = 0; pos < bytes.size();) {
            // zlib's crc32 takes a uInt length, so the bytes are fed in pieces of at most 1 GiB.
            const size_t n = std::min<size_t>(bytes.size() - pos, 1u << 30);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + pos),
                        static_cast<uInt>(n));
            pos += n;
        }
        if (static_cast<std::uint32_t>(crc) != entry->crc) {
            return false;
        }
    }
    // A borrowed part is compared by streaming it from its own archive rather than building a
    // copy.
    if (entry->borrowed && !entry->replaced && !entry->xmlChanged) {
        const PartReference& part = *entry->borrowed;
        if (part.size != bytes.size()) {
            return false;
        }
        detail::EntryReader reader(part.packagePath(), part.archive->zip(), part.index, part.name,
                                   part.size);
        return detail::entryHoldsBytes(reader, bytes);
    }
    return state_->currentBytes(*entry) == bytes;
}

// A borrowed part is passed on unchanged, and an untouched stored entry becomes a new reference
// into this archive. Anything edited or added as bytes gives nullptr.
std::shared_ptr<const PartReference> Package::referencePart(std::string_view name) const {
    const detail::PackageState& s = *state_;
    const detail::Entry& entry = s.require(name);
    if (entry.borrowed && !entry.replaced && !entry.xmlChanged) {
        return entry.borrowed;
    }
    if (!entry.untouched() || !entry.index) {
        return nullptr;
    }
    // Damage is found here, where it can be blamed on this document, not in another's save.
    if (!entry.verified) {
        s.verifyStored(entry);
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // The reference needs the entry's compression method; a stat that cannot supply it is reported
    // as damage.
    if (zip_stat_index(s.zip, *entry.index, 0, &st) != 0 ||
        (st.valid & ZIP_STAT_COMP_METHOD) == 0) {
        s.fail("the document is damaged: " + entry.name + " cannot be read");
    }
    auto part = std::make_shared<PartReference>();
    // Sharing the archive keeps this package's ZIP open for as long as the reference lives, even
    // after this Package is gone.
    part->archive = s.archive;
    part->index = *entry.index;
    part->name = entry.name;
    part->size = entry.size;
    part->crc = entry.crc;
    part->compression = st.comp_method;
    return part;
}

// Untouched stored entries and borrowed ones are first filtered by size and CRC, then matched
// outright when they are the same archive entry, and otherwise compared by streaming both. Other
// entries are compared through their current bytes.
std::optional<std::string> Package::findPartWithBytes(const PartReference& part) const {
    const detail::PackageState& s = *state_;
    for (const auto& entryPtr : s.entries) {
        const detail::Entry& entry = *entryPtr;
        if (entry.removed || entry.directory) {
            continue;
        }
        if (entry.untouched() && entry.index) {
            if (entry.size != part.size || entry.crc != part.crc) {
                continue;
            }
            // The very same entry of the same archive needs no reading.
            if (s.archive == part.archive && *entry.index == part.index) {
                return entry.name;
            }
            detail::EntryReader mine(s.path, s.zip, *entry.index, entry.name, entry.size);
            detail::EntryReader theirs(part.packagePath(), part.archive->zip(), part.index,
                                       part.name, part.size);
            if (detail::sameEntryBytes(mine, theirs)) {
                return entry.name;
            }
            continue;
        }
        if (entry.borrowed && !entry.replaced && !entry.xmlChanged) {
            const PartReference& other = *entry.borrowed;
            if (other.size != part.size || other.crc != part.crc) {
                continue;
            }
            if (other.sameEntry(part)) {
                return entry.name;
            }
            detail::EntryReader mine(other.packagePath(), other.archive->zip(), other.index,
                                     other.name, other.size);
            detail::EntryReader theirs(part.packagePath(), part.archive->zip(), part.index,
                                       part.name, part.size);
            if (detail::sameEntryBytes(mine, theirs)) {
                return entry.name;
            }
            continue;
        }
        // knownSize rules out most mismatches before any bytes are built; an edited XML tree has
        // no known size and must be serialized.
        if (const auto size = s.knownSize(entry); size && *size != part.size) {
            continue;
        }
        const std::string bytes = s.currentBytes(entry);
        if (bytes.size() != part.size) {
            continue;
        }
        detail::EntryReader theirs(part.packagePath(), part.archive->zip(), part.index, part.name,
                                   part.size);
        if (detail::entryHoldsBytes(theirs, bytes)) {
            return entry.name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Package::findPartWithBytes(std::string_view bytes) const {
    for (const auto& entry : state_->entries) {
        if (!entry->removed && !entry->directory &&
            (!entry->untouched() || entry->size == bytes.size()) &&
            hasSameBytes(entry->name, bytes)) {
            return entry->name;
        }
    }
    return std::nullopt;
}

const pugi::xml_document& Package::xml(std::string_view name) const {
    return state_->parsed(state_->require(name)).document();
}

pugi::xml_document& Package::editXml(std::string_view name) {
    return state_->editXml(name);
}

void Package::addPart(std::string_view name, std::string bytes) {
    detail::Entry& entry = state_->add(name);
    // The given bytes take precedence, and the other sources are cleared so that none of them
    // resurfaces later.
    entry.bytes = std::move(bytes);
    entry.replaced = true;
    entry.xmlChanged = false;
    entry.xml.reset();
    entry.splices.clear();
    entry.borrowed.reset();
    state_->modified = true;
}

void Package::addPart(std::string_view name, std::shared_ptr<const PartReference> part) {
    detail::Entry& entry = state_->add(name);
    // The reference keeps the other package's archive open until this entry drops it.
    entry.borrowed = std::move(part);
    entry.replaced = false;
    entry.bytes.clear();
    entry.xmlChanged = false;
    entry.xml.reset();
    entry.splices.clear();
    state_->modified = true;
}

pugi::xml_document& Package::addXmlPart(std::string_view name) {
    return state_->createXml(name);
}

void Package::removePart(std::string_view name) {
    detail::Entry& entry = state_->require(name);
    // The entry stays in the list, marked removed, so find, partNames and the verify pass skip it;
    // adding the name again creates a new entry at the end.
    entry.removed = true;
    entry.xml.reset();
    entry.bytes.clear();
    entry.borrowed.reset();
    state_->modified = true;
}

void Package::splicePart(std::string_view name, std::uint64_t offset, std::uint64_t length,
                         std::string replacement) {
    detail::Entry& entry = state_->require(name);
    // Splices are offsets into the stored bytes, so only a stored entry that has not been
    // replaced, edited or borrowed can take them.
    if (!entry.index || entry.replaced || entry.xmlChanged || entry.borrowed) {
        state_->fail("the part " + entry.name + " cannot be spliced once it is replaced or edited");
    }
    // Written so the check cannot overflow: for a 100-byte part, offset 100 with length 0 is
    // accepted, but offset 90 with length 11 is not.
    if (offset > entry.size || length > entry.size - offset) {
        state_->fail("a change to " + entry.name + " lies outside the part");
    }
    auto& splices = entry.splices;
    for (detail::Splice& earlier : splices) {
        // Giving the same range again replaces the earlier replacement instead of counting as an
        // overlap.
        if (earlier.offset == offset && earlier.length == length) {
            earlier.replacement = std::move(replacement);
            entry.xml.reset();
            return;
        }
    }
    const auto at =
        std::lower_bound(splices.begin(), splices.end(), offset,
                         [](const detail::Splice& s, std::uint64_t o) { return s.offset < o; });
    // Here at is the first splice at or after offset. The new range must end by at's start and
    // begin at or after the previous splice's end, so ranges that only touch are allowed: [10,15)
    // and [15,20) both fit.
    if ((at != splices.end() && offset + length > at->offset) ||
        (at != splices.begin() && std::prev(at)->offset + std::prev(at)->length > offset)) {
        state_->fail("two changes to " + entry.name + " overlap");
    }
    splices.insert(at, detail::Splice{offset, length, std::move(replacement)});
    // A parsed copy would no longer match the bytes that will be saved.
    entry.xml.reset();
    state_->modified = true;
}

std::string Package::uniquePartName(std::string_view stem, std::string_view extension) const {
    // Tries stem1.ext, stem2.ext and so on, and returns the first name with no live entry; case is
    // ignored through find, and names of removed parts count as free.
    for (unsigned n = 1;; ++n) {
        std::string name = std::string(stem) + std::to_string(n) + "." + std::string(extension);
        if (state_->find(name) == nullptr) {
            return name;
        }
    }
}

ContentTypes& Package::contentTypes() {
    return state_->contentTypes;
}
const ContentTypes& Package::contentTypes() const {
    return state_->contentTypes;
}

Relationships& Package::relationships(std::string_view sourcePart) {
    return state_->relationshipsOf(sourcePart);
}

const Relationships& Package::relationships(std::string_view sourcePart) const {
    return state_->relationshipsOf(sourcePart);
}

bool Package::modified() const noexcept {
    return state_->modified;
}

bool Package::borrowsParts() const noexcept {
    // Removing or replacing an entry drops its reference, so only entries that still take their
    // bytes from another package count.
    return std::any_of(state_->entries.begin(), state_->entries.end(),
                       [](const auto& entry) { return entry->borrowed != nullptr; });
}

} // namespace folioset::docx
