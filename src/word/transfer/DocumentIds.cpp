/*
 * Collects the drawing, bookmark and paragraph ids already used in a target package and hands out
 * unused ones for pasted content. The constructor gathers ids from the main document and the
 * header, footer, notes and comments parts it relates to, streaming those through scan, and from
 * the parsed tree of the story being edited through note. renumber then checks every id in a
 * pasted subtree against these sets, reserving the ones it keeps and the fresh ones it assigns, so
 * several pasted pieces stay unique among themselves as well.
 */
#include "word/transfer/DocumentIds.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "docx/Package.h"
#include "docx/XmlScanner.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

namespace {

// The whole text must be a number in `base`: "12" parses, while "12a", "" and out-of-range values
// give nullopt.
template <typename T> std::optional<T> parseNumber(std::string_view text, int base = 10) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

bool isDrawingId(pugi::xml_node e) {
    return docx::localName(e.name()) == "docPr" &&
           docx::ns::wordprocessingDrawing.matches(docx::namespaceUri(e));
}

bool isBookmark(pugi::xml_node e) {
    const std::string_view local = docx::localName(e.name());
    return (local == "bookmarkStart" || local == "bookmarkEnd") &&
           docx::ns::wordMl.matches(docx::namespaceUri(e));
}

// The w14:paraId and w14:textId attributes of `e`.
std::vector<pugi::xml_attribute> paragraphIds(pugi::xml_node e) {
    std::vector<pugi::xml_attribute> out;
    for (pugi::xml_attribute a : e.attributes()) {
        const std::string_view local = docx::localName(a.name());
        // Only prefixed attributes in the Word 2010 namespace count, so an unprefixed paraId is
        // ignored.
        if ((local == "paraId" || local == "textId") && !docx::prefix(a.name()).empty() &&
            docx::ns::word2010.matches(docx::namespaceUri(e, a))) {
            out.push_back(a);
        }
    }
    return out;
}

// Paragraph ids are 8 hex digits below 0x80000000, and not 0.
std::optional<std::uint32_t> paragraphId(std::string_view text) {
    // "0000002A" is accepted, a six-digit text is not, and "80000000" and "00000000" are rejected
    // after parsing.
    if (text.size() != 8) {
        return std::nullopt;
    }
    const auto value = parseNumber<std::uint32_t>(text, 16);
    if (!value || *value == 0 || *value >= 0x80000000U) {
        return std::nullopt;
    }
    return value;
}

} // namespace

DocumentIds::DocumentIds(const docx::Package& target, const std::string& storyPart) {
    // The main document is always included; other parts only when their relationship resolves to a
    // part that exists, and the set merges parts named by more than one relationship.
    std::set<std::string> parts{target.mainDocumentPart()};
    const docx::Relationships& main = target.relationships(target.mainDocumentPart());
    for (const char* type : {"header", "footer", "footnotes", "endnotes", "comments"}) {
        for (const docx::Relationship& r : main.findByType(type)) {
            if (const auto part = main.resolve(r); part && target.hasPart(*part)) {
                parts.insert(*part);
            }
        }
    }
    // The story part is not scanned from its stored bytes; its tree is noted below instead.
    parts.erase(storyPart);
    for (const std::string& part : parts) {
        if (target.hasPart(part)) {
            scan(target, part);
        }
    }
    // The story part is being edited: its tree is what counts.
    note(target.xml(storyPart).document_element());
}

void DocumentIds::scan(const docx::Package& target, const std::string& part) {
    // A main document can be tens of megabytes, so the other parts are scanned, not parsed.
    // Names are matched without their prefixes: an id noted by mistake is only one that pasted
    // content will not take, which costs nothing.
    docx::XmlScanner scanner([&](const docx::XmlTag& tag) {
        // Returning true lets the scanner go on to the next tag.
        if (tag.kind == docx::XmlTag::Kind::End) {
            return true;
        }
        const std::string_view local = docx::localName(tag.name);
        const bool drawing = local == "docPr";
        const bool bookmark = local == "bookmarkStart" || local == "bookmarkEnd";
        // Most tags have none of the attributes sought; they are not taken apart.
        if (!drawing && !bookmark && tag.text.find("Id=") == std::string_view::npos) {
            return true;
        }
        for (const auto& [name, value] : docx::tagAttributes(tag.text)) {
            const std::string_view attribute = docx::localName(name);
            // A drawing's id must be exactly the unprefixed "id", while a bookmark's is matched by
            // local name, so "w:id" counts.
            if (drawing && name == "id") {
                if (const auto id = parseNumber<unsigned long long>(value)) {
                    drawings_.insert(*id);
                }
            } else if (bookmark && attribute == "id") {
                if (const auto id = parseNumber<long long>(value)) {
                    bookmarks_.insert(*id);
                }
            } else if (attribute == "paraId" || attribute == "textId") {
                if (const auto id = paragraphId(value)) {
                    paragraphs_.insert(*id);
                }
            }
        }
        return true;
    });
    target.readChunks(part, [&](std::string_view chunk) { return scanner.feed(chunk); });
}

void DocumentIds::note(pugi::xml_node subtree) {
    // Unlike scan, note checks namespaces, through the same tests that renumber uses.
    forEachElement(subtree, [&](pugi::xml_node e) {
        if (isDrawingId(e)) {
            if (const auto id = parseNumber<unsigned long long>(e.attribute("id").value())) {
                drawings_.insert(*id);
            }
        } else if (isBookmark(e)) {
            if (const auto id = parseNumber<long long>(wAttribute(e, "id").value())) {
                bookmarks_.insert(*id);
            }
        }
        for (pugi::xml_attribute a : paragraphIds(e)) {
            if (const auto id = paragraphId(a.value())) {
                paragraphs_.insert(*id);
            }
        }
    });
}

std::uint32_t DocumentIds::freshParagraphId() {
    for (;;) {
        // splitmix64: well spread values, and the same ones on every run.
        seed_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = seed_;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        z ^= z >> 31U;
        // The mask keeps the value below 0x80000000, as paragraphId requires; 0 or an id in use
        // draws again, and a found id is reserved by the insert.
        const auto id = static_cast<std::uint32_t>(z & 0x7FFFFFFFU);
        if (id != 0 && paragraphs_.insert(id).second) {
            return id;
        }
    }
}

void DocumentIds::renumber(pugi::xml_node pasted) {
    // Old bookmark id to new, for this call only, so a bookmark's start and end pasted together
    // get the same new id.
    std::map<std::string, std::string> bookmarkIds;
    forEachElement(pasted, [&](pugi::xml_node e) {
        if (isDrawingId(e)) {
            pugi::xml_attribute id = e.attribute("id");
            const auto value = parseNumber<unsigned long long>(id.value());
            // The insert both tests and reserves: the first pasted drawing with id 7 keeps it, and
            // a second one with 7 gets a fresh id. Fresh ids follow the largest in use: {1, 4, 9}
            // gives 10.
            if (value && drawings_.insert(*value).second) {
                return;
            }
            const unsigned long long fresh = drawings_.empty() ? 1 : *drawings_.rbegin() + 1;
            drawings_.insert(fresh);
            (id ? id : e.append_attribute("id")).set_value(fresh);
        } else if (isBookmark(e)) {
            pugi::xml_attribute id = wAttribute(e, "id");
            if (!id) {
                return;
            }
            // The first element with a given old id decides its new id, and later ones with that
            // id, such as the matching bookmarkEnd, reuse it.
            auto [entry, added] = bookmarkIds.try_emplace(id.value());
            if (added) {
                const auto value = parseNumber<long long>(id.value());
                if (value && bookmarks_.insert(*value).second) {
                    entry->second = id.value();
                } else {
                    // With bookmarks {0, 3} in use, a pasted bookmark 3 becomes 4 at both its
                    // start and end; with none in use the fresh id is 0.
                    const long long fresh = bookmarks_.empty() ? 0 : *bookmarks_.rbegin() + 1;
                    bookmarks_.insert(fresh);
                    entry->second = std::to_string(fresh);
                }
            }
            id.set_value(entry->second.c_str());
        }
        for (pugi::xml_attribute a : paragraphIds(e)) {
            const auto value = paragraphId(a.value());
            if (value && paragraphs_.insert(*value).second) {
                continue;
            }
            // Nine chars hold eight hex digits and the terminator; "%08X" pads with zeros, so 0x2A
            // is written "0000002A".
            std::array<char, 9> text{};
            std::snprintf(text.data(), text.size(), "%08X", freshParagraphId());
            a.set_value(text.data());
        }
    });
}

} // namespace folioset::word::transfer
