#pragma once

// A part's new content deflated here rather than by libzip, which sets up a new stream for every
// part it compresses: most parts a save rewrites are a few hundred bytes, and that set-up was
// most of their cost. The thread's own stream (docx::threadDeflater) is reset for each part
// instead. zlib's level 6 with its default memory level, the settings most packages' parts are
// made with, so the run journal proves them again at its first try.

#include <string>
#include <string_view>

#include <zip.h>

namespace folioset::docx::detail {

// A zip source that adds `text` deflated, with its size and checksum; null when libzip or zlib
// refuses (out of memory). The archive copies the stream as it is.
zip_source_t* deflatedPartSource(zip_t* archive, std::string_view text);

} // namespace folioset::docx::detail
