#pragma once

// Raw deflate streams made once a thread for each setting and reset for every use: setting one
// up (a quarter of a megabyte, mapped and cleared) costs more than deflating a small part.

#include <zlib.h>

namespace folioset::docx {

// The calling thread's stream for `level` and `memLevel` (a 32 KB window, no header), reset and
// ready for a new stream; null when zlib cannot make one.
z_stream* threadDeflater(int level, int memLevel);

} // namespace folioset::docx
