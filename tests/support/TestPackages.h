#pragma once

// Zip packages for tests: written from inline entries, read back entry by entry, and small Word
// packages built from inline XML.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace folioset::testing {

inline constexpr const char* W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* R =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* RelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes a zip package holding these entries (deflated) in this order.
void writePackage(const std::filesystem::path& path, const Entries& entries);

struct RawEntry {
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::string compressed;
};
// Name -> entry, read without decompressing.
std::map<std::string, RawEntry> rawEntries(const std::string& path);
// Entry names in the order of the central directory.
std::vector<std::string> entryNames(const std::string& path);
// The uncompressed content of one entry.
std::string entryText(const std::string& path, const std::string& name);
// Gives the central directory's record of `entry` a checksum its bytes do not have: only a
// reader that checks the part's bytes finds it out. Raises when there is no such entry.
void lieAboutChecksum(const std::string& path, const std::string& entry);

// A .rels file holding `relationships` (<Relationship .../> elements).
std::string relsXml(const std::string& relationships);

// A minimal Word package: content types, package rels, the main document with `body` inside
// w:body, and extra parts; `documentRels` are the Relationship elements of the main part.
Entries minimalDocx(const std::string& body, const std::string& documentRels = {},
                    const Entries& extraParts = {}, const std::string& extraContentTypes = {});

// A minimal Word package whose only section has a default header (word/header1.xml), and
// whatever parts a test adds.
class DocxBuilder {
  public:
    DocxBuilder();

    // The header part's whole XML.
    DocxBuilder& header(std::string xml);
    // A relationship of the header part; `type` is the last segment ("image", "hyperlink").
    DocxBuilder& headerRel(std::string id, std::string type, std::string target,
                           bool external = false);
    // Children of w:body before its w:sectPr.
    DocxBuilder& body(std::string xml);
    DocxBuilder& bodyRel(std::string id, std::string type, std::string target);
    // A styles or numbering part, related from the main document.
    DocxBuilder& styles(std::string xml);
    DocxBuilder& numbering(std::string xml);
    // Any other part, typed by an Override (or a Default for its extension).
    DocxBuilder& part(std::string name, std::string bytes, std::string contentType,
                      bool byDefault = false);
    // A .rels file of `part`, given whole.
    DocxBuilder& rels(std::string part, std::string xml);

    void write(const std::filesystem::path& path) const;

  private:
    std::string header_;
    std::string body_;
    std::vector<std::string> headerRels_;
    std::vector<std::string> bodyRels_;
    std::map<std::string, std::string> parts_;
    std::map<std::string, std::string> overrides_;
    std::map<std::string, std::string> defaults_;
};

} // namespace folioset::testing
