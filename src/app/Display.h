#pragma once

#include <optional>
#include <string>

namespace folioset::app {

// What to tell the user when there is no display to open the window on: the window system is
// neither chosen explicitly nor reachable through DISPLAY or WAYLAND_DISPLAY. Nothing when the
// window can be tried.
std::optional<std::string> missingDisplayMessage(const char* programPath);

} // namespace folioset::app
