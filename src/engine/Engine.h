#pragma once

// The one place where both programs get their word processor: folioset-cli asks here once,
// the window once per run, and each hands what it gets to Word1. Behind it, each document goes to
// the engine that edits its format (engine/MixedApplication.h): the .docx engine of the word
// layer, or LibreOffice through the office layer.

#include <memory>

#include "word/Automation.h"

namespace folioset::engine {

// A new factory of word processor instances that edit documents in place; the instances of
// one factory share its clipboard.
std::unique_ptr<word::ApplicationFactory> makeApplicationFactory();

} // namespace folioset::engine
