#include "word/StoryEditing.h"

#include <array>
#include <string>
#include <string_view>

#include "docx/Namespaces.h"

namespace folioset::word {

namespace {

namespace ns = docx::ns;

// Matches by namespace URI and local name, not by the prefix written in the file.
bool is(pugi::xml_node node, std::string_view local) {
    return docx::isElement(node, ns::wordMl, local);
}

// Elements that mark ranges or proofing state rather than holding content.
bool isMarkup(pugi::xml_node node) {
    // lastContent skips these names when it looks for a story's last real element.
    static constexpr std::array<std::string_view, 14> names{"bookmarkStart",
                                                            "bookmarkEnd",
                                                            "permStart",
                                                            "permEnd",
                                                            "proofErr",
                                                            "commentRangeStart",
                                                            "commentRangeEnd",
                                                            "moveFromRangeStart",
                                                            "moveFromRangeEnd",
                                                            "moveToRangeStart",
                                                            "moveToRangeEnd",
                                                            "customXmlInsRangeStart",
                                                            "customXmlInsRangeEnd",
                                                            "customXmlDelRangeEnd"};
    for (std::string_view name : names) {
        if (is(node, name)) {
            return true;
        }
    }
    return false;
}

// The name to give a new WordprocessingML element at `scope`.
std::string wordName(pugi::xml_node scope, std::string_view local) {
    return docx::qualify(docx::prefixFor(scope, ns::wordMl).value_or(""), local);
}

// The next sibling is saved before a node is removed. The inner loop stops after the first match
// because the node is already gone.
void removeChildren(pugi::xml_node parent, std::initializer_list<std::string_view> locals) {
    for (pugi::xml_node n = parent.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        for (std::string_view local : locals) {
            if (is(n, local)) {
                parent.remove_child(n);
                break;
            }
        }
        n = next;
    }
}

// Run properties fit for new text: revision records are not carried over.
void sanitizeRunProperties(pugi::xml_node rPr) {
    removeChildren(rPr, {"rPrChange", "ins", "del", "moveFrom", "moveTo"});
}

// Dropping w:sectPr keeps a copied paragraph from ending a section. The paragraph mark's own run
// properties are cleaned like those of any run.
void sanitizeParagraphProperties(pugi::xml_node pPr) {
    removeChildren(pPr, {"sectPr", "pPrChange"});
    if (pugi::xml_node rPr = docx::child(pPr, ns::wordMl, "rPr")) {
        sanitizeRunProperties(rPr);
    }
}

// Runs of the paragraph in reading order, leaving out deleted text and runs nested in
// drawings (text boxes).
template <typename Visit> bool forEachRun(pugi::xml_node parent, pugi::xml_node stop, Visit visit) {
    // Returns false as soon as `stop` is met at any depth, and the false passes up through the
    // recursion so callers stop at the insertion point. A null `stop` never matches, so the whole
    // paragraph is visited. Elements other than runs, such as hyperlinks, are descended into; runs
    // themselves are not.
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n == stop) {
            return false;
        }
        if (n.type() != pugi::node_element || is(n, "pPr") || is(n, "del") || is(n, "moveFrom")) {
            continue;
        }
        if (is(n, "r")) {
            visit(n);
            continue;
        }
        if (!forEachRun(n, stop, visit)) {
            return false;
        }
    }
    return true;
}

// Word keeps no run without characters: an empty run (only properties, empty text, a
// rendering hint) lends no formatting to what is typed next to it.
bool holdsCharacters(pugi::xml_node run) {
    // Text elements count only when they hold text, and any other element, such as a tab, break or
    // drawing, counts as a character. A run with only w:rPr and an empty w:t returns false.
    for (pugi::xml_node c = run.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || is(c, "rPr") || is(c, "lastRenderedPageBreak")) {
            continue;
        }
        const bool text =
            is(c, "t") || is(c, "delText") || is(c, "instrText") || is(c, "delInstrText");
        if (!text || *c.text().get() != '\0') {
            return true;
        }
    }
    return false;
}

// With a null at.before, forEachRun walks the whole paragraph and the last run holding characters
// is returned.
pugi::xml_node runBefore(InsertionPoint at) {
    pugi::xml_node last;
    forEachRun(at.paragraph, at.before, [&](pugi::xml_node r) {
        if (holdsCharacters(r)) {
            last = r;
        }
    });
    return last;
}

// `from` must be a direct child of `paragraph`, or null for its start; otherwise it is never
// reached and nothing is found. Top-level runs are checked directly, while containers are searched
// with no stop. The loop ends at the first run that holds characters.
pugi::xml_node firstRunFrom(pugi::xml_node paragraph, pugi::xml_node from) {
    pugi::xml_node found;
    bool reached = !from;
    for (pugi::xml_node n = paragraph.first_child(); n && !found; n = n.next_sibling()) {
        reached = reached || n == from;
        if (reached) {
            if (is(n, "r")) {
                found = holdsCharacters(n) ? n : pugi::xml_node();
            } else if (n.type() == pugi::node_element && !is(n, "pPr") && !is(n, "del") &&
                       !is(n, "moveFrom")) {
                forEachRun(n, pugi::xml_node(), [&](pugi::xml_node r) {
                    if (!found && holdsCharacters(r)) {
                        found = r;
                    }
                });
            }
        }
    }
    return found;
}

// The character formatting that typed text takes at `at`: the run before it, else the run
// after it, else the paragraph mark's.
pugi::xml_node formattingAt(InsertionPoint at) {
    pugi::xml_node run = runBefore(at);
    if (!run) {
        run = firstRunFrom(at.paragraph, at.before);
    }
    if (run) {
        return docx::child(run, ns::wordMl, "rPr");
    }
    return docx::child(docx::child(at.paragraph, ns::wordMl, "pPr"), ns::wordMl, "rPr");
}

// A leading or trailing space, or two spaces in a row, needs xml:space="preserve" so the spaces
// are kept: "a  b" gives true, "a b" gives false.
bool needsPreserve(std::string_view text) {
    return text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string_view::npos;
}

// A null at.before appends at the paragraph's end.
pugi::xml_node insertNode(InsertionPoint at, const std::string& name) {
    return at.before ? at.paragraph.insert_child_before(name.c_str(), at.before)
                     : at.paragraph.append_child(name.c_str());
}

// The new paragraph's name takes the prefix in scope at `paragraph`. A kept w:pPr is copied and
// then sanitized, so the new paragraph carries no section break or revision.
pugi::xml_node newParagraphAfter(pugi::xml_node paragraph, bool keepFormatting) {
    pugi::xml_node parent = paragraph.parent();
    pugi::xml_node p = parent.insert_child_after(wordName(paragraph, "p").c_str(), paragraph);
    if (keepFormatting) {
        if (pugi::xml_node pPr = docx::child(paragraph, ns::wordMl, "pPr")) {
            sanitizeParagraphProperties(p.append_copy(pPr));
        }
    }
    return p;
}

// The last element of `parent` that holds content, or an empty node.
pugi::xml_node lastContent(pugi::xml_node parent) {
    // Text and comment nodes, range and proofing markers, and w:customXmlPr are stepped over; the
    // result is empty when nothing else remains.
    pugi::xml_node last = parent.last_child();
    while (last &&
           (last.type() != pugi::node_element || isMarkup(last) || is(last, "customXmlPr"))) {
        last = last.previous_sibling();
    }
    return last;
}

// Any ancestor run or w:txbxContent puts the node in drawing text. The walk continues up to the
// document node.
bool isInsideTextBox(pugi::xml_node node) {
    for (pugi::xml_node n = node.parent(); n; n = n.parent()) {
        if (is(n, "txbxContent") || is(n, "r")) {
            return true;
        }
    }
    return false;
}

} // namespace

pugi::xml_node firstParagraph(pugi::xml_node storyRoot) {
    // Depth first, in reading order, not descending into runs (text boxes live there).
    pugi::xml_node n = storyRoot.first_child();
    while (n) {
        if (is(n, "p") && !isInsideTextBox(n)) {
            return n;
        }
        if (n.first_child() && n.type() == pugi::node_element && !is(n, "r") && !is(n, "p")) {
            n = n.first_child();
            continue;
        }
        // Climbs until a node with a next sibling is found. The climb stops at storyRoot so that
        // siblings of the story itself are never visited. A paragraph in a table cell is thus
        // found when no paragraph comes before the table.
        while (n && !n.next_sibling() && n != storyRoot) {
            n = n.parent();
        }
        if (!n || n == storyRoot) {
            break;
        }
        n = n.next_sibling();
    }
    return {};
}

// The insertion point skips w:pPr and non-element nodes, so typed text lands after the paragraph
// properties. An empty point is returned when the story has no paragraph.
InsertionPoint storyStart(pugi::xml_node storyRoot) {
    const pugi::xml_node p = firstParagraph(storyRoot);
    if (!p) {
        return {};
    }
    pugi::xml_node before = p.first_child();
    while (before && (before.type() != pugi::node_element || is(before, "pPr"))) {
        before = before.next_sibling();
    }
    return InsertionPoint{p, before};
}

InsertionPoint storyEndForTyping(pugi::xml_node storyRoot) {
    pugi::xml_node last = lastContent(storyRoot);
    // Word no longer keeps custom XML markup: the paragraphs inside it are the story's own.
    while (is(last, "customXml")) {
        last = lastContent(last);
    }
    // When the last content is not a paragraph (a table, say, or nothing), a new empty paragraph
    // is appended to type into.
    if (is(last, "p")) {
        return InsertionPoint{last, {}};
    }
    return InsertionPoint{storyRoot.append_child(wordName(storyRoot, "p").c_str()), {}};
}

// Each TypedParagraph after the first splits the paragraph: the nodes from at.before onward move
// into a new paragraph that follows. Typing {"ab"},{"cd"} before run Y of paragraph "XY" gives
// "Xab" and "cdY". The returned point still stands before Y, so the next call continues after the
// typed text. An empty TypedParagraph only splits.
InsertionPoint typeAt(InsertionPoint at, const std::vector<TypedParagraph>& text) {
    pugi::xml_node format = formattingAt(at);
    // Copied once, before the new runs change what lies at the insertion point.
    pugi::xml_document formatCopy;
    if (format) {
        sanitizeRunProperties(formatCopy.append_copy(format));
    }
    // With no formatting found, rPr is empty and new runs carry no w:rPr.
    const pugi::xml_node rPr = formatCopy.first_child();
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) {
            pugi::xml_node next = newParagraphAfter(at.paragraph, true);
            // The rest of the split paragraph moves on into the new one.
            for (pugi::xml_node n = at.before; n;) {
                const pugi::xml_node following = n.next_sibling();
                next.append_move(n);
                n = following;
            }
            at.paragraph = next;
        }
        if (text[i].empty()) {
            continue;
        }
        pugi::xml_node run = insertNode(at, wordName(at.paragraph, "r"));
        if (rPr) {
            run.append_copy(rPr);
        }
        for (const TypedPiece& piece : text[i]) {
            // Pieces other than text become w:tab for Tab and w:br otherwise, all in the
            // paragraph's single new run.
            if (piece.kind != TypedPiece::Kind::Text) {
                const bool tab = piece.kind == TypedPiece::Kind::Tab;
                run.append_child(wordName(at.paragraph, tab ? "tab" : "br").c_str());
                continue;
            }
            pugi::xml_node t = run.append_child(wordName(at.paragraph, "t").c_str());
            if (needsPreserve(piece.text)) {
                t.append_attribute("xml:space").set_value("preserve");
            }
            t.append_child(pugi::node_pcdata).set_value(piece.text.c_str());
        }
    }
    return at;
}

// The first paragraph's w:pPr and its first run's w:rPr are copied into `keep` before the story's
// children are destroyed. The single new paragraph gets those sanitized copies. The run formatting
// replaces the paragraph mark's own w:rPr, and the new paragraph is returned.
pugi::xml_node deleteWholeStory(pugi::xml_node storyRoot) {
    pugi::xml_document keep;
    pugi::xml_node pPr;
    pugi::xml_node firstFormat;
    if (const pugi::xml_node first = firstParagraph(storyRoot)) {
        if (const pugi::xml_node original = docx::child(first, ns::wordMl, "pPr")) {
            pPr = keep.append_copy(original);
            sanitizeParagraphProperties(pPr);
        }
        if (const pugi::xml_node run = firstRunFrom(first, {})) {
            if (const pugi::xml_node rPr = docx::child(run, ns::wordMl, "rPr")) {
                firstFormat = keep.append_copy(rPr);
                sanitizeRunProperties(firstFormat);
            }
        }
    }
    while (storyRoot.first_child()) {
        storyRoot.remove_child(storyRoot.first_child());
    }
    pugi::xml_node p = storyRoot.append_child(wordName(storyRoot, "p").c_str());
    if (pPr) {
        pPr = p.append_copy(pPr);
    }
    if (firstFormat) {
        // What is typed next takes the formatting of the first character that was deleted.
        if (!pPr) {
            pPr = p.append_child(wordName(storyRoot, "pPr").c_str());
        }
        if (pugi::xml_node old = docx::child(pPr, ns::wordMl, "rPr")) {
            pPr.remove_child(old);
        }
        pPr.append_copy(firstFormat);
    }
    return p;
}

void deleteCharacterBefore(InsertionPoint at) {
    pugi::xml_node run = runBefore(at);
    if (!run) {
        return;
    }
    // Only the last element of the run before the point is looked at. Anything other than a tab, a
    // break or w:t, such as a drawing, is left untouched.
    pugi::xml_node last = run.last_child();
    while (last && last.type() != pugi::node_element) {
        last = last.previous_sibling();
    }
    if (is(last, "tab") || is(last, "br") || is(last, "cr")) {
        run.remove_child(last);
        return;
    }
    if (!is(last, "t")) {
        return;
    }
    std::string text = last.text().get();
    if (text.empty()) {
        run.remove_child(last);
        return;
    }
    // Cuts the last UTF-8 code point by stepping back over continuation bytes (10xxxxxx). For "é"
    // (C3 A9), cut starts at 1, steps back past A9 to 0, and erasing leaves "", so the w:t is
    // removed.
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    text.erase(cut);
    if (text.empty()) {
        run.remove_child(last);
    } else {
        last.text().set(text.c_str());
    }
}

// Only runs that forEachRun visits lose w:rPr, so runs inside w:del, w:moveFrom or drawings keep
// their formatting.
void clearFormatting(pugi::xml_node paragraph) {
    removeChildren(paragraph, {"pPr"});
    forEachRun(paragraph, pugi::xml_node(),
               [](pugi::xml_node run) { removeChildren(run, {"rPr"}); });
}

// Any element other than w:pPr makes the paragraph non-empty, including a bookmark marker.
bool isEmptyParagraph(pugi::xml_node paragraph) {
    for (pugi::xml_node n = paragraph.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && !is(n, "pPr")) {
            return false;
        }
    }
    return true;
}

// The new paragraph carries no paragraph properties of its own.
pugi::xml_node insertParagraphAfter(pugi::xml_node paragraph) {
    return newParagraphAfter(paragraph, false);
}

namespace {

// Of markup compatibility's alternatives, the first choice is read; the fallback repeats it.
bool isFallback(pugi::xml_node node) {
    return docx::isElement(node, ns::markupCompatibility, "Fallback");
}

// Children not listed here add nothing to the text, and each handled child adds one character.
void appendRunText(pugi::xml_node run, std::string& text) {
    for (pugi::xml_node c = run.first_child(); c; c = c.next_sibling()) {
        if (is(c, "t")) {
            text += c.text().get();
        } else if (is(c, "tab") || is(c, "ptab")) {
            text += '\t';
        } else if (is(c, "cr")) {
            text += '\v';
        } else if (is(c, "br")) {
            // A page or column break moves on to the next page or column; it reads as nothing.
            const std::string_view type = docx::attribute(c, ns::wordMl, "type").value();
            if (type.empty() || type == "textWrapping") {
                text += '\v';
            }
        } else if (is(c, "noBreakHyphen")) {
            text += '-';
        }
        // Drawings, with the text boxes inside them, are shapes on the page, not the story's
        // characters.
    }
}

// w:del, w:moveFrom and Fallback content is skipped, so the text reads as accepted. Other
// containers, such as hyperlinks or a markup-compatibility Choice, are read through.
void appendParagraphText(pugi::xml_node parent, std::string& text) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || is(n, "pPr") || is(n, "del") || is(n, "moveFrom") ||
            isFallback(n)) {
            continue;
        }
        if (is(n, "r")) {
            appendRunText(n, text);
        } else {
            appendParagraphText(n, text);
        }
    }
}

// `first` is shared across the recursion, so paragraphs inside tables are separated by '\n' like
// top-level ones. Paragraphs "a" and "b" give "a\nb", and an empty story gives "".
void appendBlocksText(pugi::xml_node parent, std::string& text, bool& first) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || isFallback(n)) {
            continue;
        }
        if (is(n, "p")) {
            if (!first) {
                text += '\n';
            }
            first = false;
            appendParagraphText(n, text);
        } else {
            appendBlocksText(n, text, first);
        }
    }
}

} // namespace

std::string storyText(pugi::xml_node storyRoot) {
    std::string text;
    bool first = true;
    appendBlocksText(storyRoot, text, first);
    return text;
}

} // namespace folioset::word
