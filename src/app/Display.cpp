/*
 * Decides from environment variables whether a window can be tried, and words the message when it
 * cannot.
 */
#include "app/Display.h"

#include <cstdlib>

namespace folioset::app {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset.
    return value != nullptr && *value != '\0';
}

} // namespace

std::optional<std::string> missingDisplayMessage(const char* programPath) {
    // Any one of the three is enough, so QT_QPA_PLATFORM=offscreen runs without a display.
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    // A null program path falls back to "folioset" in the suggested command.
    const std::string program = programPath != nullptr ? programPath : "folioset";
    return "Folioset needs a graphical display, and there is none (DISPLAY is not set).\n"
           "Run it under a virtual one with: xvfb-run -a " +
           program + "\n";
}

} // namespace folioset::app
