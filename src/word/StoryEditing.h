#pragma once

// Editing a header or footer story in its part's XML: where the insertion point lies, typing
// at it, deleting the whole story and clearing formatting. New elements take the prefix that
// the part binds to the WordprocessingML namespace.

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "word/TypedText.h"

namespace folioset::word {

// Text goes into `paragraph` before `before`, or at its end when `before` is empty.
struct InsertionPoint {
    pugi::xml_node paragraph;
    pugi::xml_node before;
};

// The first paragraph of the story in reading order (inside a leading table or content control
// too); empty when it has none.
pugi::xml_node firstParagraph(pugi::xml_node storyRoot);

// The start of the story; the paragraph is empty when the story has none.
InsertionPoint storyStart(pugi::xml_node storyRoot);

// The end of the story, after its last character. A story whose content ends with a table or a
// block content control gets an empty paragraph after it, as Word keeps one there.
InsertionPoint storyEndForTyping(pugi::xml_node storyRoot);

// Inserts the paragraphs of typed text at `at` in the character formatting found there; a new
// paragraph takes the paragraph formatting of the one it splits. Returns the point after the
// typed text.
InsertionPoint typeAt(InsertionPoint at, const std::vector<TypedParagraph>& text);

// Deletes the whole story, leaving one empty paragraph with the first paragraph's formatting
// and the first character's formatting for what is typed next. Returns that paragraph.
pugi::xml_node deleteWholeStory(pugi::xml_node storyRoot);

// Deletes the character before `at` when it is text of the same paragraph.
void deleteCharacterBefore(InsertionPoint at);

// Removes the paragraph's style and its direct paragraph and character formatting.
void clearFormatting(pugi::xml_node paragraph);

// True when the paragraph holds nothing but its properties.
bool isEmptyParagraph(pugi::xml_node paragraph);

// A new empty paragraph right after `paragraph`.
pugi::xml_node insertParagraphAfter(pugi::xml_node paragraph);

// The characters of the story as they read on the page, paragraph by paragraph in reading order
// (table cells too) with "\n" between paragraphs; a tab is a tab and a line break "\v", as
// typing takes them. Deleted text, field codes and text boxes do not read as the story's own.
std::string storyText(pugi::xml_node storyRoot);

} // namespace folioset::word
