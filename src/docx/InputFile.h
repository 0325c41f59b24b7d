#pragma once

// Opening a document file for reading, and telling the user plainly when it is not a .docx
// package at all: missing, a folder, unreadable, empty, or another format (what it is, the format
// check in docx/FileFormat.h says).

#include <string>

#include "core/UniqueFd.h"

namespace folioset::docx {

// Returns a read-only descriptor positioned at the start of a file that begins with a ZIP local
// file header; raises Error naming the file otherwise.
core::UniqueFd openZipPackageFile(const std::string& path);

// The sentence for a file that cannot be opened for reading, from its errno ("the file does not
// exist").
std::string readFailure(int err);

} // namespace folioset::docx
