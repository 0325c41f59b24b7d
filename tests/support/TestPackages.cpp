/*
 * Builds zip packages for tests and reads them back through libzip. DocxBuilder only collects a
 * header, a body, relationships and extra parts in its members; write assembles them into
 * [Content_Types].xml, the package and main-part relationships, a document.xml whose section
 * references header1.xml, and the header, then hands the whole entry list to writePackage.
 * minimalDocx returns a similar entry list without writing it, so a test can edit entries by index
 * before calling writePackage. The readers open the archive read-only and discard it once done,
 * while lieAboutChecksum edits the file's raw bytes without libzip.
 */
#include "support/TestPackages.h"

#include "support/TestFiles.h"

#include <sstream>
#include <stdexcept>

#include <zip.h>

namespace folioset::testing {

namespace {

// `type` is appended to RelType, so "header" gives RelType followed by header;
// TargetMode="External" is written only when `external` is set. Nothing is escaped, so id, type
// and target must already be valid attribute text.
std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                         bool external) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + RelType + type + "\" Target=\"" + target +
           "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

} // namespace

// An empty `relationships` gives an empty Relationships element, which is still a well-formed
// .rels part.
std::string relsXml(const std::string& relationships) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           relationships + "</Relationships>";
}

// The defaults are a header with one empty paragraph and a body with one empty paragraph, so write
// gives a complete package even when no setter is called.
DocxBuilder::DocxBuilder()
    : header_(std::string("<w:hdr xmlns:w=\"") + W + "\"><w:p/></w:hdr>"), body_("<w:p/>") {}

DocxBuilder& DocxBuilder::header(std::string xml) {
    header_ = std::move(xml);
    return *this;
}

// Kept in call order; write emits word/_rels/header1.xml.rels only when at least one of these was
// added.
DocxBuilder& DocxBuilder::headerRel(std::string id, std::string type, std::string target,
                                    bool external) {
    headerRels_.push_back(relationship(id, type, target, external));
    return *this;
}

// Replaces the body wholesale; write appends the w:sectPr after whatever is given here.
DocxBuilder& DocxBuilder::body(std::string xml) {
    body_ = std::move(xml);
    return *this;
}

// Always internal. write puts rIdHeader before these, so a caller reusing that id would give the
// main part two relationships with one id.
DocxBuilder& DocxBuilder::bodyRel(std::string id, std::string type, std::string target) {
    bodyRels_.push_back(relationship(id, type, target, false));
    return *this;
}

// Uses the fixed id rIdStyles and registers the part through part() with an Override; a second
// call adds another relationship with the same id while the part's bytes are replaced.
DocxBuilder& DocxBuilder::styles(std::string xml) {
    bodyRels_.push_back(relationship("rIdStyles", "styles", "styles.xml", false));
    return part("word/styles.xml", std::move(xml),
                "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
}

DocxBuilder& DocxBuilder::numbering(std::string xml) {
    bodyRels_.push_back(relationship("rIdNumbering", "numbering", "numbering.xml", false));
    return part("word/numbering.xml", std::move(xml),
                "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
}

// With byDefault the type is keyed by the text after the last dot, e.g. "media/image1.png" gives a
// Default for png; a name without a dot makes rfind return npos, npos + 1 wraps to 0, and the
// whole name becomes the extension. A later call for the same extension or name replaces the
// earlier type and bytes, since both are maps.
DocxBuilder& DocxBuilder::part(std::string name, std::string bytes, std::string contentType,
                               bool byDefault) {
    if (byDefault) {
        defaults_[name.substr(name.rfind('.') + 1)] = contentType;
    } else {
        overrides_[name] = contentType;
    }
    parts_[std::move(name)] = std::move(bytes);
    return *this;
}

// No content type is recorded: the built-in rels Default already covers the extension.
DocxBuilder& DocxBuilder::rels(std::string part, std::string xml) {
    parts_[std::move(part)] = std::move(xml);
    return *this;
}

// Entries go out in a fixed order: content types, package rels, main document, its rels, header,
// the optional header rels, then the extra parts in name order, because parts_ is a map.
void DocxBuilder::write(const std::filesystem::path& path) const {
    std::ostringstream types;
    types << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // Extra Defaults follow the two built-in ones, so registering "xml" or "rels" through part()
    // writes a second Default for that extension.
    for (const auto& [extension, type] : defaults_) {
        types << "<Default Extension=\"" << extension << "\" ContentType=\"" << type << "\"/>";
    }
    types << "<Override PartName=\"/word/document.xml\" "
             "ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
             "<Override PartName=\"/word/header1.xml\" "
             "ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>";
    // Overrides from part() come after the two fixed ones for document.xml and header1.xml, sorted
    // by part name.
    for (const auto& [name, type] : overrides_) {
        types << "<Override PartName=\"/" << name << "\" ContentType=\"" << type << "\"/>";
    }
    types << "</Types>";

    // rIdHeader always comes first, matching the r:id of the w:headerReference that document.xml's
    // sectPr carries.
    std::string bodyRels = relationship("rIdHeader", "header", "header1.xml", false);
    for (const std::string& r : bodyRels_) {
        bodyRels += r;
    }
    std::string headerRels;
    for (const std::string& r : headerRels_) {
        headerRels += r;
    }

    std::vector<std::pair<std::string, std::string>> entries{
        {"[Content_Types].xml", types.str()},
        {"_rels/.rels",
         relsXml(relationship("rId1", "officeDocument", "word/document.xml", false))},
        {"word/document.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<w:document xmlns:w=\"") +
             W + "\" xmlns:r=\"" + R +
             "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
             "wordprocessingDrawing\"><w:body>" +
             body_ +
             "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
             "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"},
        {"word/_rels/document.xml.rels", relsXml(bodyRels)},
        {"word/header1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + header_},
    };
    if (!headerRels.empty()) {
        entries.emplace_back("word/_rels/header1.xml.rels", relsXml(headerRels));
    }
    for (const auto& [name, bytes] : parts_) {
        entries.emplace_back(name, bytes);
    }
    writePackage(path, entries);
}

namespace {

// The libzip error code is left out; only the path goes into the message.
zip_t* openArchive(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        throw std::runtime_error("cannot open " + path + " as a zip archive");
    }
    return archive;
}

// Reads in 64 KiB chunks until zip_fread returns 0 at the end or a negative value on error, and
// closes the entry before throwing. With ZIP_FL_COMPRESSED the bytes are the stored data, still
// compressed.
std::string readEntry(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    zip_file_t* file = zip_fopen_index(archive, index, flags);
    if (file == nullptr) {
        throw std::runtime_error("cannot read an entry");
    }
    std::string out;
    char buffer[65536];
    zip_int64_t n = 0;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
    }
    zip_fclose(file);
    if (n < 0) {
        throw std::runtime_error("cannot read an entry to its end");
    }
    return out;
}

} // namespace

// Scans the raw file for the zip format's central directory signature. In each record the
// little-endian name length sits at offset 28 and the name at offset 46; the first record whose
// name equals `entry` exactly gets one byte of its CRC-32 field (offset 16) XORed with a nonzero
// value, so the stored checksum always differs afterwards. The local header and the data are left
// as they were.
void lieAboutChecksum(const std::string& path, const std::string& entry) {
    std::string bytes = readFile(path);
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
         at = bytes.find("PK\x01\x02", at + 4)) {
        // Two little-endian bytes, low byte first: 0x11 and 0x00 give 17, the length of
        // "word/document.xml".
        const auto nameLength =
            static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 28]) |
                                     static_cast<unsigned char>(bytes[at + 29]) << 8U);
        if (bytes.compare(at + 46, nameLength, entry) == 0) {
            bytes[at + 16] = static_cast<char>(bytes[at + 16] ^ 0x5a);
            writeFile(path, bytes);
            return;
        }
    }
    // Reached only when no record matched; the file has not been written.
    throw std::runtime_error(entry + " is not in " + path);
}

// Keyed by name, so a duplicated name keeps only the last entry. method and crc come from
// zip_stat, and compressed holds the stored bytes, letting tests compare entries byte for byte
// without recompressing anything.
std::map<std::string, RawEntry> rawEntries(const std::string& path) {
    zip_t* archive = openArchive(path);
    std::map<std::string, RawEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        RawEntry entry;
        entry.method = st.comp_method;
        entry.crc = st.crc;
        entry.compressed = readEntry(archive, i, ZIP_FL_COMPRESSED);
        entries[st.name] = std::move(entry);
    }
    zip_discard(archive);
    return entries;
}

// Index order with duplicates kept, unlike rawEntries, which keys by name.
std::vector<std::string> entryNames(const std::string& path) {
    zip_t* archive = openArchive(path);
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        names.emplace_back(zip_get_name(archive, i, 0));
    }
    zip_discard(archive);
    return names;
}

// Exact-name lookup with flags 0, read decompressed; the archive is discarded on the error path as
// well as on success.
std::string entryText(const std::string& path, const std::string& name) {
    zip_t* archive = openArchive(path);
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        zip_discard(archive);
        throw std::runtime_error(path + " has no entry " + name);
    }
    std::string text = readEntry(archive, static_cast<zip_uint64_t>(index), 0);
    zip_discard(archive);
    return text;
}

// ZIP_TRUNCATE starts from an empty archive even when the file exists. zip_source_buffer is given
// freep 0, so libzip borrows the bytes and does not free them; `entries` stays alive for the whole
// call, until zip_close reads them.
void writePackage(const std::filesystem::path& path,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create " + path.string());
    }
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        // A failed add discards the whole archive, so nothing is committed for the entries already
        // added.
        if (source == nullptr || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name + " to " + path.string());
        }
    }
    // zip_close is where the file is written; when it fails the handle is still open, hence
    // zip_discard.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Writes the same three base entries as DocxBuilder::write but with CRLF after the declarations
// and no header or section. The main-part .rels is added only for non-empty documentRels, and
// extraParts follow in their given order. extraContentTypes is spliced verbatim before </Types>,
// so callers pass whole Override or Default elements. Tests rely on the order: [1] is the package
// rels and [2] is document.xml.
Entries minimalDocx(const std::string& body, const std::string& documentRels,
                    const Entries& extraParts, const std::string& extraContentTypes) {
    Entries parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>" +
             extraContentTypes + "</Types>"},
        {"_rels/.rels",
         relsXml(relationship("rId1", "officeDocument", "word/document.xml", false))},
        {"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                              "<w:document xmlns:w=\"" +
                                  std::string(W) + "\" xmlns:r=\"" + R + "\"><w:body>" + body +
                                  "</w:body></w:document>"},
    };
    if (!documentRels.empty()) {
        parts.emplace_back("word/_rels/document.xml.rels", relsXml(documentRels));
    }
    parts.insert(parts.end(), extraParts.begin(), extraParts.end());
    return parts;
}

} // namespace folioset::testing
