#pragma once

// Helpers for tests that touch files: a temporary folder of their own, the documents of
// tests/data, and the shared corpus where it lies beside the checkout.

#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace folioset::testing {

// tests/data: the documents committed with the tests, laid out as the corpus is (bad/ and
// legacy/ beside the documents).
std::filesystem::path dataDir();
// The shared corpus beside the checkout, or an empty path when it is not there.
std::filesystem::path corpusDir();

// The document `name` ("x.docx", "bad/x.docx", "legacy/x.doc") from tests/data, else from the
// corpus; an empty path when neither has it.
std::filesystem::path documentPath(const std::string& name);
// Those of `names` that documentPath finds, in their order: a table of cases keeps its rows
// for documents only the corpus has, and runs them where the corpus is present.
std::vector<std::string> availableDocuments(const std::vector<std::string>& names);

// The documents a sweep goes over: every document of the corpus outside bad/ and legacy/, or
// of tests/data when the corpus is not there; sorted by name.
std::vector<std::filesystem::path> sweepDocuments();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Copies `from` into `folder` under its own name (writable) and returns the copy's path.
std::string copyInto(const std::filesystem::path& from, const std::filesystem::path& folder);

// The names of the files in `folder` (temporary files left behind would show here).
std::vector<std::string> folderListing(const std::filesystem::path& folder);

} // namespace folioset::testing
