#pragma once

// The member sequences of the header and footer operations, driven through the automation
// interface as Word1 drives them, and what a test reads back from a saved document.

#include <string>

#include "word/Automation.h"

namespace folioset::word::testing {

// Open, odd/even off, keep the view, print view, seek, EndKey(6), TypeText, seek 0, view back,
// alerts off, SaveAs over itself, Quit.
void appendText(ApplicationFactory& factory, const std::string& path, int seekView,
                const std::string& text);
// The same with WholeStory, TypeBackspace, TypeText as the edit.
void replaceText(ApplicationFactory& factory, const std::string& path, int seekView,
                 const std::string& text);

// The text of the first page's header (seekView 9) or footer (10) as saved: every w:t and tab
// of the story in order, paragraphs not separated; empty when there is no such story.
std::string storyText(const std::string& path, int seekView);
// The same with paragraphs separated by "\n".
std::string storyParagraphs(const std::string& path, int seekView);
// The story part that the first section references for the first page, empty when none.
std::string storyPartName(const std::string& path, int seekView);

} // namespace folioset::word::testing
