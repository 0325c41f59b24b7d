#pragma once

// Helpers for tests that touch files: a temporary folder of their own, the shared corpus, small
// packages built from inline XML, and the raw (compressed) bytes of every zip entry.

#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace folioset::testing {

// The corpus folder, or an empty path when it is not there.
std::filesystem::path corpusDir();
// Every document of the corpus outside bad/, sorted by name.
std::vector<std::filesystem::path> validCorpusFiles();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Copies `from` into `folder` under its own name (writable) and returns the copy's path.
std::string copyInto(const std::filesystem::path& from, const std::filesystem::path& folder);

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

// Writes a zip package holding these entries (deflated) in this order.
void writePackage(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& entries);

// A minimal Word package: content types, package rels, the main document with `body` inside
// w:body, and extra parts; `documentRels` are the Relationship elements of the main part.
std::vector<std::pair<std::string, std::string>>
minimalDocx(const std::string& body, const std::string& documentRels = {},
            const std::vector<std::pair<std::string, std::string>>& extraParts = {},
            const std::string& extraContentTypes = {});

// The names of the files in `folder` (temporary files left behind would show here).
std::vector<std::string> folderListing(const std::filesystem::path& folder);

} // namespace folioset::testing
