/*
 * Detects the format from the content and refuses what cannot be saved back; every format except
 * Office Open XML goes through the office.
 */
#include "engine/EditedFormat.h"

#include "office/SavedBack.h"

namespace folioset::engine {

docx::FileFormat editableFormat(const std::string& path) {
    const docx::FileFormat format = docx::detectFileFormat(path);
    office::refuseWhatCannotBeSavedBack(path, format);
    return format;
}

bool editedThroughOffice(docx::FileFormat format) {
    return format != docx::FileFormat::OfficeOpenXml;
}

} // namespace folioset::engine
