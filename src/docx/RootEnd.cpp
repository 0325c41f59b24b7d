#include "docx/RootEnd.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "docx/Limits.h"
#include "docx/Package.h"
#include "docx/XmlPart.h"
#include "docx/XmlScanner.h"

namespace folioset::docx {

namespace {

// After the root's end tag: whitespace, comments and processing instructions only.
bool onlyMiscellany(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        if (isXmlSpace(s[i])) {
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

// Where `needle` next occurs in `s` from `from`, or npos. Markup is full of the needle's first
// byte, and of its last, but seldom of both at the needle's distance, so sixteen places are
// tested for that pair at once and the whole needle is compared only where both match.
size_t find(std::string_view s, size_t from, std::string_view needle) {
    const size_t n = needle.size();
#ifdef __SSE2__
    if (n >= 2 && s.size() >= n + 15) {
        const __m128i first = _mm_set1_epi8(needle.front());
        const __m128i last = _mm_set1_epi8(needle.back());
        const size_t lastStart = s.size() - n;
        for (; from + 15 <= lastStart; from += 16) {
            const char* p = s.data() + from;
            const __m128i a =
                _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(p)));
            const __m128i b =
                _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(p + n - 1)));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask != 0) {
                const auto bit = static_cast<size_t>(__builtin_ctz(mask));
                if (std::memcmp(p + bit + 1, needle.data() + 1, n - 2) == 0) {
                    return from + bit;
                }
                mask &= mask - 1;
            }
        }
    }
#endif
    return s.find(needle, from);
}

} // namespace

void RootEndCheck::feed(std::string_view chunk) {
    if (unsure_) {
        return;
    }
    if (root_.empty()) {
        findRoot(chunk);
    } else {
        search(chunk);
    }
}

void RootEndCheck::findRoot(std::string_view chunk) {
    prolog_.append(chunk);
    const std::string_view s = prolog_;
    const size_t begin = rootElementStart(s);
    const size_t end = begin == std::string_view::npos ? begin : tagEnd(s, begin);
    if (end == std::string_view::npos) {
        unsure_ = prolog_.size() > maxStreamedProlog;
        return;
    }
    size_t nameEnd = begin + 1;
    while (nameEnd < end && !isXmlSpace(s[nameEnd]) && s[nameEnd] != '/' && s[nameEnd] != '>') {
        ++nameEnd;
    }
    // An empty root has no end tag to look for; the full read judges it.
    if (nameEnd == begin + 1 || s[end - 2] == '/') {
        unsure_ = true;
        return;
    }
    root_ = std::string(s.substr(begin + 1, nameEnd - begin - 1));
    starts_ = 1;
    window_ = std::string(s.substr(end - 2, 2));
    const std::string rest(s.substr(end));
    prolog_.clear();
    prolog_.shrink_to_fit();
    search(rest);
}

// Text cannot hold '<', so outside comments and CDATA the root's name right after "<" or "</" is
// a tag of that name; comments or CDATA that hold one leave the answer to the full read.
void RootEndCheck::search(std::string_view bytes) {
    const size_t n = root_.size();
    // Names that start in the first two bytes were looked at with the bytes before.
    window_.append(bytes);
    const std::string_view s = window_;
    for (size_t at = find(s, 2, root_); at != std::string_view::npos && at + n < s.size();
         at = find(s, at + 1, root_)) {
        const char after = s[at + n];
        if (s[at - 1] == '<' && (isXmlSpace(after) || after == '/' || after == '>')) {
            ++starts_;
        } else if (s[at - 2] == '<' && s[at - 1] == '/' && (isXmlSpace(after) || after == '>')) {
            ++ends_;
            tail_.assign(s.substr(at - 2));
            tailKept_ = true;
            bytes = {};
        }
    }
    if (tailKept_ && !bytes.empty()) {
        tail_.append(bytes);
    }
    if (tail_.size() > maxStreamedTail) {
        tailKept_ = false;
        tail_.clear();
    }
    // Keep what a name, its "</" and the byte after it may straddle.
    const size_t keep = std::min(s.size(), n + 2);
    window_.erase(0, window_.size() - keep);
}

bool RootEndCheck::certainlySound() const {
    if (unsure_ || starts_ != 1 || ends_ != 1 || !tailKept_) {
        return false;
    }
    const std::string_view tail = std::string_view(tail_).substr(2 + root_.size());
    const size_t close = tail.find('>');
    if (close == std::string_view::npos ||
        !std::all_of(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(close), isXmlSpace)) {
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
                !std::all_of(text.begin(), text.end(), [](char c) { return isXmlSpace(c); })) {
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
