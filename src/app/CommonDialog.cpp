/*
 * Runs the open-file dialog through the window's dialogs and keeps the answer only when it fits
 * the character limit.
 */
#include "app/CommonDialog.h"

#include "doclist/FileDialogResult.h"

#include <algorithm>
#include <string_view>

namespace folioset::app {

namespace {

// Characters of UTF-8 text: every byte that does not continue a sequence starts one.
std::size_t characterCount(std::string_view text) {
    // Counts every byte that is not a 10xxxxxx continuation byte, so "é", two bytes in UTF-8,
    // counts as one character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
    }));
}

std::string tooManyFiles(int limit) {
    std::string text = kTooManyFilesMessage;
    const std::string_view placeholder = "%1";
    // Puts the limit where "%1" stands; a limit of 30000 reads "more than 30000 characters".
    text.replace(text.find(placeholder), placeholder.size(), std::to_string(limit));
    return text;
}

} // namespace

void CommonDialog::ShowOpen() {
    OpenFileRequest request;
    request.title = dialogTitle_;
    request.filter = filter_;
    request.multiSelect = (flags_ & cdlOFNAllowMultiselect) != 0;
    std::string chosen = doclist::dialogFileName(dialogs_.openFiles(request));
    // A negative limit counts as zero, so any choice that is not empty is then refused.
    if (characterCount(chosen) > static_cast<std::size_t>(std::max(maxFileSize_, 0))) {
        dialogs_.message(tooManyFiles(maxFileSize_));
        chosen.clear();
    }
    fileName_ = std::move(chosen);
}

} // namespace folioset::app
