#pragma once

#include <string>

namespace folioset::app {

// Hands `address` to the desktop's default web browser and returns at once; a browser that
// cannot be started is passed over, since nothing waits for it.
void openInDesktopBrowser(const std::string& address);

} // namespace folioset::app
