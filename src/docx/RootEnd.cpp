#include "docx/RootEnd.h"

#include <algorithm>
#include <functional>

#include "docx/Package.h"
#include "docx/XmlPart.h"
#include "docx/XmlScanner.h"

namespace folioset::docx {

namespace {

// A longer prolog, or more than this after the root's last end tag, is left to the full read.
constexpr size_t kLongestKept = 1 << 20;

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
    if (unsure_) {
        return;
    }
    buffer_.append(chunk);
    if (root_.empty()) {
        findRoot();
    }
    if (!root_.empty()) {
        search();
    }
    trim();
}

void RootEndCheck::findRoot() {
    const std::string_view s = buffer_;
    const size_t begin = rootElementStart(s);
    const size_t end = begin == std::string_view::npos ? begin : tagEnd(s, begin);
    if (end == std::string_view::npos) {
        unsure_ = buffer_.size() > kLongestKept;
        return;
    }
    size_t nameEnd = begin + 1;
    while (nameEnd < end && !isSpace(s[nameEnd]) && s[nameEnd] != '/' && s[nameEnd] != '>') {
        ++nameEnd;
    }
    // An empty root has no end tag to look for; the full read judges it.
    if (nameEnd == begin + 1 || s[end - 2] == '/') {
        unsure_ = true;
        return;
    }
    root_ = std::string(s.substr(begin + 1, nameEnd - begin - 1));
    starts_ = 1;
    next_ = end;
}

// Text cannot hold '<', so outside comments and CDATA the name right after "<" or "</" is a tag;
// a part with those is not judged here but by the full read.
void RootEndCheck::search() {
    const std::string_view s = buffer_;
    const size_t n = root_.size();
    const std::boyer_moore_horspool_searcher searcher(root_.begin(), root_.end());
    while (next_ < s.size()) {
        const auto hit =
            std::search(s.begin() + static_cast<std::ptrdiff_t>(next_), s.end(), searcher);
        if (hit == s.end()) {
            next_ = std::max(next_, s.size() >= n ? s.size() - n + 1 : size_t{0});
            return;
        }
        const size_t at = static_cast<size_t>(hit - s.begin());
        if (at + n >= s.size()) {
            next_ = at; // what follows the name comes with the next chunk
            return;
        }
        next_ = at + 1;
        const char after = s[at + n];
        if (at >= 1 && s[at - 1] == '<' && (isSpace(after) || after == '/' || after == '>')) {
            ++starts_;
        } else if (at >= 2 && s[at - 2] == '<' && s[at - 1] == '/' &&
                   (isSpace(after) || after == '>')) {
            ++ends_;
            lastEnd_ = at - 2;
        }
    }
}

void RootEndCheck::trim() {
    if (root_.empty() || unsure_) {
        if (unsure_) {
            buffer_.clear();
        }
        return;
    }
    // Two bytes before the next hit are its "</"; the tail after the last end tag is kept whole.
    size_t keep = next_ >= 2 ? next_ - 2 : 0;
    if (lastEnd_ != std::string::npos) {
        if (buffer_.size() - lastEnd_ > kLongestKept) {
            unsure_ = true;
            buffer_.clear();
            return;
        }
        keep = std::min(keep, lastEnd_);
        lastEnd_ -= keep;
    }
    buffer_.erase(0, keep);
    next_ -= keep;
}

bool RootEndCheck::certainlySound() const {
    if (unsure_ || starts_ != 1 || ends_ != 1 || lastEnd_ == std::string::npos) {
        return false;
    }
    const std::string_view tail = std::string_view(buffer_).substr(lastEnd_);
    const size_t close = tail.find('>');
    if (close == std::string_view::npos) {
        return false;
    }
    for (size_t i = 2 + root_.size(); i < close; ++i) {
        if (!isSpace(tail[i])) {
            return false;
        }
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
