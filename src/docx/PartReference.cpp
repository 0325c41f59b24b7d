/*
 * Reads a referenced part's bytes by opening an EntryReader on its shared archive's file at the
 * stored entry index.
 */
#include "docx/PartReference.h"

#include "docx/EntryReader.h"
#include "docx/OpenArchive.h"

namespace folioset::docx {

const std::string& PartReference::packagePath() const {
    return archive->path();
}

std::string PartReference::read() const {
    return detail::EntryReader(archive->path(), archive->zip(), index, name, size).readRest();
}

} // namespace folioset::docx
