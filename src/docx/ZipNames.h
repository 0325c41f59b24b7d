#pragma once

// A check libzip cannot make: it turns a NUL byte in an entry name into a space, so a name
// that other programs cut short at the NUL would be read (and saved) as another name.

namespace folioset::docx {

// True when an entry name in the ZIP central directory of the file open at `fd` holds a NUL
// byte. A directory that cannot be found or read gives false: libzip judges those.
bool centralDirectoryNameHoldsNul(int fd);

} // namespace folioset::docx
