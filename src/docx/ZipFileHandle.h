#pragma once

// An archive's entry opened for reading, closed once however its reader ends. Not part of the
// public interface.

#include <memory>

#include <zip.h>

namespace folioset::docx::detail {

struct ZipFileClose {
    // What zip_fclose() returns is the error of a read that already failed and was reported
    // there, a checksum that does not match included; nothing is left for it to tell.
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};

using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

} // namespace folioset::docx::detail
