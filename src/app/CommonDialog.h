#pragma once

#include "app/Dialogs.h"

#include <cstdint>
#include <string>

namespace folioset::app {

// Open-file dialog flags the window uses.
inline constexpr std::int32_t cdlOFNReadOnly = 0x1;
inline constexpr std::int32_t cdlOFNAllowMultiselect = 0x200;
inline constexpr std::int32_t cdlOFNExplorer = 0x80000;
inline constexpr std::int32_t cdlOFNLongNames = 0x200000;

inline constexpr const char* kTooManyFilesMessage =
    "The names of the chosen files come to more than %1 characters; choose fewer files at a "
    "time.";

// The window's one open-file dialog. The caller sets its properties, then `ShowOpen` leaves in
// `FileName` nothing (cancelled), one full path, or a folder followed by the chosen names, each
// part after a NUL character.
class CommonDialog {
  public:
    explicit CommonDialog(Dialogs& dialogs) : dialogs_(dialogs) {}

    const std::string& FileName() const { return fileName_; }
    void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
    std::int32_t Flags() const { return flags_; }
    void setFlags(std::int32_t flags) { flags_ = flags; }
    const std::string& DialogTitle() const { return dialogTitle_; }
    void setDialogTitle(std::string title) { dialogTitle_ = std::move(title); }
    // Pairs of a display name and a pattern, all separated by '|'.
    const std::string& Filter() const { return filter_; }
    void setFilter(std::string filter) { filter_ = std::move(filter); }
    // Characters the returned text may hold.
    int MaxFileSize() const { return maxFileSize_; }
    void setMaxFileSize(int characters) { maxFileSize_ = characters; }

    // Shows the dialog modally. A choice whose text would not fit in `MaxFileSize` is told to
    // the user and leaves `FileName` empty, as a cancelled one does.
    void ShowOpen();

  private:
    Dialogs& dialogs_;
    std::string fileName_;
    std::int32_t flags_ = 0;
    std::string dialogTitle_;
    std::string filter_;
    int maxFileSize_ = 30000;
};

} // namespace folioset::app
