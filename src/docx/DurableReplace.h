#pragma once

// Replacing a file so that a crash or a full disk never leaves it half written: the new content
// goes to a temporary file beside it, is flushed to disk, takes the old file's mode and owner,
// and is renamed over it; then the folder is flushed.

#include <functional>
#include <string>

namespace folioset::docx {

// `write` fills the file at the temporary path it is given (it does not exist yet). When `path`
// is a symbolic link its target is replaced. Refuses, with an Error naming `path`, a read-only
// file or folder. On any failure `path` is untouched and the temporary file is removed.
void replaceFileDurably(const std::string& path,
                        const std::function<void(const std::string& tempPath)>& write);

} // namespace folioset::docx
