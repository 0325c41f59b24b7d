#pragma once

// A package file as libzip reads it: through a large buffer, with seeks that only move a
// position. Opened on a descriptor itself, libzip asks the kernel for a few kilobytes at a
// time and seeks before each piece, which made most of a save's system calls.

#include <zip.h>

#include "core/UniqueFd.h"

namespace folioset::docx {

// The archive in the file open at `fd`, read-only, which keeps the descriptor until it is
// discarded (on failure it is closed at once); null with `error` set when libzip refuses the file.
zip_t* openZipFile(core::UniqueFd fd, zip_error_t* error);

} // namespace folioset::docx
