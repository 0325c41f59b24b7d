#include "docx/RootEnd.h"

#include <algorithm>

#include "docx/Package.h"
#include "docx/XmlPart.h"
#include "docx/XmlScanner.h"

namespace folioset::docx {

namespace {

// A longer prolog is left to the full read.
constexpr size_t kLongestProlog = 1 << 20;
// Far more than any sound part holds after its root's end tag.
constexpr size_t kEndKept = 1 << 16;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// After the root's end tag: whitespace, comments and processing instructions only.
bool onlyMiscellany(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        if (isSpace(s[i])) {
            ++i;
            continue;
        }
        const std::string_view rest = s.substr(i);
        std::string_view close;
        if (rest.starts_with("<!--")) {
            close = "-->";
        } else if (rest.starts_with("<?")) {
            close = "?>";
        } else {
            return false;
        }
        const size_t at = s.find(close, i + 2);
        if (at == std::string_view::npos) {
            return false;
        }
        i = at + close.size();
    }
    return true;
}

} // namespace

void RootEndCheck::feed(std::string_view chunk) {
    total_ += chunk.size();
    end_.append(chunk);
    if (end_.size() > 2 * kEndKept) {
        end_.erase(0, end_.size() - kEndKept);
    }
    if (!root_.empty() || unsure_) {
        return;
    }
    prolog_.append(chunk);
    const std::string_view s = prolog_;
    const size_t begin = rootElementStart(s);
    const size_t end = begin == std::string_view::npos ? begin : tagEnd(s, begin);
    if (end == std::string_view::npos) {
        unsure_ = prolog_.size() > kLongestProlog;
        return;
    }
    size_t nameEnd = begin + 1;
    while (nameEnd < end && !isSpace(s[nameEnd]) && s[nameEnd] != '/' && s[nameEnd] != '>') {
        ++nameEnd;
    }
    // An empty root has no end tag to look for; the full read judges it.
    unsure_ = nameEnd == begin + 1 || s[end - 2] == '/';
    root_ = std::string(s.substr(begin + 1, nameEnd - begin - 1));
    prolog_.clear();
    prolog_.shrink_to_fit();
}

// Text cannot hold '<', so outside comments and CDATA the root's name right after "<" or "</" is
// a tag of that name, and comments or CDATA that hold one leave the answer to the full read.
bool RootEndCheck::certainlySound() const {
    if (unsure_ || root_.empty()) {
        return false;
    }
    const std::string_view s = end_;
    const size_t n = root_.size();
    int starts = 0;
    int ends = 0;
    size_t lastEnd = std::string_view::npos;
    for (size_t at = s.find(root_); at != std::string_view::npos; at = s.find(root_, at + 1)) {
        const char after = at + n < s.size() ? s[at + n] : '\0';
        if (at >= 1 && s[at - 1] == '<' && (isSpace(after) || after == '/' || after == '>')) {
            ++starts;
        } else if (at >= 2 && s[at - 2] == '<' && s[at - 1] == '/' &&
                   (isSpace(after) || after == '>')) {
            ++ends;
            lastEnd = at - 2;
        }
    }
    // The root's own start tag is among the kept bytes only in a short part.
    const int ownStart = total_ == end_.size() ? 1 : 0;
    if (starts != ownStart || ends != 1) {
        return false;
    }
    const std::string_view tail = s.substr(lastEnd + 2 + n);
    const size_t close = tail.find('>');
    if (close == std::string_view::npos ||
        !std::all_of(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(close), isSpace)) {
        return false;
    }
    return onlyMiscellany(tail.substr(close + 1));
}

std::string rootEndFault(const Package& package, const std::string& part) {
    std::string fault;
    long depth = 0;
    bool closed = false;
    XmlScanner scanner(
        [&](const XmlTag& tag) {
            if (closed) {
                fault = tag.kind == XmlTag::Kind::End
                            ? "is not well-formed XML (it has an end tag after its root element)"
                            : "is not well-formed XML (it has more than one root element)";
                return false;
            }
            if (tag.kind == XmlTag::Kind::Start) {
                ++depth;
            } else if (tag.kind == XmlTag::Kind::End && --depth < 0) {
                fault = "is not well-formed XML (an end tag has no start tag)";
                return false;
            }
            closed = depth == 0;
            return true;
        },
        [&](std::string_view text) {
            if (closed && fault.empty() &&
                !std::all_of(text.begin(), text.end(), [](char c) { return isSpace(c); })) {
                fault = "is not well-formed XML (it has text outside its root element)";
            }
        });
    package.readChunks(part, [&](std::string_view chunk) {
        scanner.feed(chunk);
        return fault.empty();
    });
    if (fault.empty() && !closed) {
        fault = "is not well-formed XML (its root element is never closed)";
    }
    return fault;
}

} // namespace folioset::docx
