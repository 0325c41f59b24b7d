#pragma once

#include "headerfooter/MessageBox.h"
#include "headerfooter/ProcessSource.h"

#include <string_view>

namespace folioset::headerfooter {

inline constexpr std::string_view kWordMayBeOpenQuestion =
    "Word may be open. It is recommended that you close Word first.\r\n\r\n"
    "Would you like to proceed anyway?";

// True for a desktop word processor that can hold documents open: LibreOffice or OpenOffice,
// Word under Wine, ONLYOFFICE desktop editors, AbiWord, Calligra Words, WPS Writer.
bool isWordProcessor(const ProcessInfo& process);

// Any failure to look counts as "not running": the probe never raises.
bool IsWordRunning(const ProcessSource& processes = systemProcesses()) noexcept;

// Asks whether to go on when a word processor is running, Yes being the default answer.
// True means the user chose not to proceed; nothing is asked when none is running.
bool CheckWordOpen(const ProcessSource& processes, MessageBox& messageBox);

} // namespace folioset::headerfooter
