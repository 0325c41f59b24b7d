#pragma once

#include "headerfooter/MessageBox.h"
#include "headerfooter/ProcessSource.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioset::headerfooter {

inline constexpr std::string_view kWordMayBeOpenQuestion =
    "Word may be open. It is recommended that you close Word first.\r\n\r\n"
    "Would you like to proceed anyway?";

// True for a desktop word processor that can hold documents open: LibreOffice or OpenOffice,
// Word under Wine, ONLYOFFICE desktop editors, AbiWord, Calligra Words, WPS Writer.
bool isWordProcessor(const ProcessInfo& process);

// The first live word processor of the user running Folioset (not one of another user's, not
// an ended process waiting to be reaped); none when there is none, or when looking fails.
std::optional<ProcessInfo> runningWordProcessor(const ProcessSource& processes) noexcept;

// "LibreOffice is running (process 1234)."
std::string describeRunning(const ProcessInfo& process);

// Any failure to look counts as "not running": the probe never raises.
bool IsWordRunning(const ProcessSource& processes = systemProcesses()) noexcept;

// Asks whether to go on when a word processor is running or documents are open in another
// editor (named in the question), Yes being the default answer. True means the user chose not
// to proceed; nothing is asked when neither is the case.
bool CheckWordOpen(const ProcessSource& processes, MessageBox& messageBox,
                   const std::vector<std::string>& openElsewhere = {});

} // namespace folioset::headerfooter
