#pragma once

#include <optional>
#include <string>

namespace folioset::app {

// What to tell the user when no window system is chosen or reachable (DISPLAY,
// WAYLAND_DISPLAY), instead of letting the toolkit abort; nothing when the window can be tried.
std::optional<std::string> missingDisplayMessage(const char* programPath);

} // namespace folioset::app
