#include "docx/PartReference.h"

#include "core/Error.h"
#include "docx/EntryReader.h"
#include "docx/OpenArchive.h"

namespace folioset::docx {

const std::string& PartReference::packagePath() const {
    return archive->path();
}

std::string PartReference::read() const {
    detail::EntryReader reader(archive->path(), archive->zip(), index, name);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // One byte more than the directory states tells a longer entry from an exact one.
    char extra = 0;
    if (reader.read(bytes.data(), bytes.size()) != bytes.size() || reader.read(&extra, 1) != 0) {
        throw Error(archive->path(),
                    "the document is damaged: " + name + " is not as long as its directory says");
    }
    return bytes;
}

} // namespace folioset::docx
