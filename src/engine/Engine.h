#pragma once

// The one place where both programs get their word processor: folioset-cli asks here once,
// the window once per run, and each hands what it gets to Word1. Another engine for other file
// formats plugs in behind this function, choosing per document, without either program changing.

#include <memory>

#include "word/Automation.h"

namespace folioset::engine {

// A new factory of word processor instances that edit documents in place; the instances of
// one factory share its clipboard.
std::unique_ptr<word::ApplicationFactory> makeApplicationFactory();

} // namespace folioset::engine
