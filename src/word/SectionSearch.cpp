#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "docx/Limits.h"
#include "docx/Namespaces.h"
#include "docx/Package.h"
#include "docx/RootEnd.h"
#include "docx/XmlScanner.h"
#include "word/SectionScan.h"

// The first section's properties usually sit at the very end of a body of many megabytes, and
// reading every tag on the way costs more than unpacking the part. Between the root's start tag
// and the hit, a part without comments, CDATA, processing instructions or namespace declarations
// has '<' only where a tag starts (attribute values and text cannot hold one), so the tags
// around a hit can be read backwards, and the prefixes mean what the root binds them to.

namespace folioset::word::detail {

namespace {

namespace ns = docx::ns;
using docx::isXmlSpace;

// Bytes kept before the current chunk: enough for the siblings of a w:sectPr inside w:pPr.
constexpr size_t kKeepBehind = 1 << 16;

bool isNameChar(char c) {
    return !isXmlSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' &&
           c != '\'' && c != '!' && c != '?';
}

using docx::tagEnd;

// Where `needle` next occurs in `s` from `from`, or null. Looks for the needle's byte at `key`,
// one that is rare in WordprocessingML, with memchr and compares around it: glibc's memmem
// slows to a few hundred megabytes a second on markup full of partial matches.
const char* findFrom(std::string_view s, size_t from, std::string_view needle, size_t key) {
    const char* const end = s.data() + s.size();
    const char* at = s.data() + from + key;
    while (at < end) {
        const void* hit = std::memchr(at, needle[key], static_cast<size_t>(end - at));
        if (hit == nullptr) {
            return nullptr;
        }
        const char* start = static_cast<const char*>(hit) - key;
        if (static_cast<size_t>(end - start) < needle.size()) {
            return nullptr;
        }
        if (std::memcmp(start, needle.data(), needle.size()) == 0) {
            return start;
        }
        at = static_cast<const char*>(hit) + 1;
    }
    return nullptr;
}

enum class TagKind { Start, Empty, End };

struct Tag {
    TagKind kind = TagKind::Start;
    std::string_view name;
    size_t begin = 0;
    size_t end = 0;
};

Tag describe(std::string_view s, size_t begin, size_t end) {
    Tag tag;
    tag.begin = begin;
    tag.end = end;
    size_t nameStart = begin + 1;
    if (s[nameStart] == '/') {
        tag.kind = TagKind::End;
        ++nameStart;
    } else if (s[end - 2] == '/') {
        tag.kind = TagKind::Empty;
    }
    size_t nameEnd = nameStart;
    while (nameEnd < end && isNameChar(s[nameEnd])) {
        ++nameEnd;
    }
    tag.name = s.substr(nameStart, nameEnd - nameStart);
    return tag;
}

class Search {
  public:
    Search(const docx::Package& package, ScanResult& result) : package_(package), result_(result) {}

    bool run() {
        package_.readChunks(package_.mainDocumentPart(), [this](std::string_view chunk) {
            rootEnd_.feed(chunk);
            if (state_ == State::Searching || state_ == State::Capturing ||
                state_ == State::Closing || state_ == State::Prolog) {
                buffer_.append(chunk);
                advance();
                trim();
            }
            // Once found, the rest is still read so that the part's checksum is checked now
            // and the save need not unpack it again.
            return state_ != State::GaveUp;
        });
        if (state_ == State::Closing) {
            // Only whitespace may follow the root's end tag.
            state_ = closingSeen_ == 2 ? State::Found : State::GaveUp;
        }
        result_.soundEnd = rootEnd_.certainlySound();
        return state_ == State::Found;
    }

  private:
    enum class State { Prolog, Searching, Capturing, Closing, Found, GaveUp };

    std::uint64_t absolute(size_t at) const { return base_ + at; }

    std::optional<std::string_view> uriOf(std::string_view name) const {
        const std::string_view prefix = docx::prefix(name);
        std::optional<std::string_view> uri;
        for (const auto& [p, u] : rootBindings_) {
            if (p == prefix) {
                uri = u;
            }
        }
        if (!uri && prefix.empty()) {
            return std::string_view{};
        }
        return uri;
    }

    bool isWord(std::string_view name, std::string_view local) const {
        if (docx::localName(name) != local) {
            return false;
        }
        const auto uri = uriOf(name);
        return uri && ns::wordMl.matches(*uri);
    }

    void advance() {
        if (state_ == State::Prolog) {
            readProlog();
        }
        if (state_ == State::Searching || state_ == State::Capturing) {
            findHazards();
        }
        if (state_ == State::Searching) {
            search();
        }
        if (state_ == State::Capturing) {
            capture();
            if (state_ == State::Capturing && buffer_.size() > docx::maxSectionCapture) {
                state_ = State::GaveUp;
            }
        }
        if (state_ == State::Closing) {
            close();
        }
    }

    void trim() {
        if (state_ != State::Searching) {
            if (state_ == State::Found || state_ == State::GaveUp) {
                buffer_.clear();
            }
            return;
        }
        if (searchFrom_ <= kKeepBehind) {
            return;
        }
        const size_t drop = searchFrom_ - kKeepBehind;
        if (std::min({hazardFrom_, bodyFrom_, declarationFrom_}) < drop) {
            state_ = State::GaveUp; // an attribute longer than what is kept
            return;
        }
        buffer_.erase(0, drop);
        base_ += drop;
        searchFrom_ -= drop;
        hazardFrom_ -= drop;
        bodyFrom_ -= drop;
        declarationFrom_ -= drop;
    }

    // The XML declaration and comments before the root, then the root's start tag.
    void readProlog() {
        const std::string_view s = buffer_;
        size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        for (;;) {
            while (i < s.size() && isXmlSpace(s[i])) {
                ++i;
            }
            if (i >= s.size()) {
                return;
            }
            if (s[i] != '<') {
                state_ = State::GaveUp;
                return;
            }
            const std::string_view rest = s.substr(i);
            if (rest.size() < 4) {
                return;
            }
            if (rest.starts_with("<?") || rest.starts_with("<!--")) {
                const std::string_view close = rest.starts_with("<?") ? "?>" : "-->";
                const size_t at = s.find(close, i + 2);
                if (at == std::string_view::npos) {
                    return;
                }
                i = at + close.size();
                continue;
            }
            if (rest.starts_with("<!") || rest.starts_with("</")) {
                state_ = State::GaveUp;
                return;
            }
            const size_t end = tagEnd(s, i);
            if (end == std::string_view::npos) {
                return;
            }
            const Tag root = describe(s, i, end);
            if (root.kind != TagKind::Start) {
                state_ = State::GaveUp;
                return;
            }
            rootName_ = std::string(root.name);
            rootBegin_ = absolute(i);
            for (const auto& [name, value] : docx::tagAttributes(s.substr(i, end - i))) {
                if (name == "xmlns") {
                    rootBindings_.emplace_back("", value);
                } else if (name.starts_with("xmlns:")) {
                    rootBindings_.emplace_back(name.substr(6), value);
                }
            }
            searchFrom_ = end;
            hazardFrom_ = end;
            bodyFrom_ = end;
            declarationFrom_ = end;
            state_ = State::Searching;
            return;
        }
    }

    // Notes the first comment, CDATA, processing instruction or namespace declaration that
    // could change what a name means after the root's start tag, and counts the body start
    // tags.
    void findHazards() {
        const std::string_view s = buffer_;
        if (s.size() < hazardFrom_ + 6) {
            return;
        }
        if (!hazard_) {
            for (const std::string_view pattern : {"<!", "<?"}) {
                const char* hit = findFrom(s, hazardFrom_, pattern, 1);
                if (hit != nullptr) {
                    noteHazard(static_cast<size_t>(hit - s.data()));
                }
            }
            findDeclarations();
        }
        size_t from = bodyFrom_;
        for (;;) {
            const char* hit = findFrom(s, from, "body", 3);
            if (hit == nullptr) {
                // A name split between chunks is found on the next pass.
                from = std::max(from, s.size() - 3);
                break;
            }
            const size_t at = static_cast<size_t>(hit - s.data());
            if (at + 4 >= s.size()) {
                from = at;
                break;
            }
            from = at + 4;
            size_t start = at;
            while (start > 0 && isNameChar(s[start - 1])) {
                --start;
            }
            if (start > 0 && s[start - 1] == '<' && !isNameChar(s[at + 4]) &&
                isWord(s.substr(start, at + 4 - start), "body")) {
                ++bodies_;
            }
        }
        bodyFrom_ = from;
        hazardFrom_ = s.size() - 5;
    }

    void noteHazard(size_t at) {
        const std::uint64_t position = absolute(at);
        hazard_ = hazard_ ? std::min(*hazard_, position) : position;
    }

    // Word declares the DrawingML prefixes on the picture's own element. A declaration of a
    // prefix the root does not bind, to a vocabulary other than WordprocessingML and the
    // relationships, cannot change what a section's name or its references mean: those stay
    // as the root binds them. Anything else, or what only looks like a declaration, is left to
    // the full scan.
    void findDeclarations() {
        const std::string_view s = buffer_;
        size_t from = declarationFrom_;
        for (;;) {
            const char* hit = findFrom(s, from, "xmlns", 0);
            if (hit == nullptr) {
                from = std::max(from, s.size() - 4);
                break;
            }
            const size_t at = static_cast<size_t>(hit - s.data());
            size_t i = at + 5;
            std::string_view prefix;
            if (i < s.size() && s[i] == ':') {
                const size_t nameStart = ++i;
                while (i < s.size() && isNameChar(s[i])) {
                    ++i;
                }
                prefix = s.substr(nameStart, i - nameStart);
            }
            while (i < s.size() && isXmlSpace(s[i])) {
                ++i;
            }
            if (i + 1 >= s.size()) {
                from = at; // the rest comes with the next chunk
                break;
            }
            from = at + 5;
            if (s[i] != '=') {
                continue; // not an attribute
            }
            ++i;
            while (i < s.size() && isXmlSpace(s[i])) {
                ++i;
            }
            if (i >= s.size()) {
                from = at;
                break;
            }
            if (s[i] != '"' && s[i] != '\'') {
                noteHazard(at);
                break;
            }
            const size_t close = s.find(s[i], i + 1);
            if (close == std::string_view::npos) {
                from = at;
                break;
            }
            const std::string_view uri = s.substr(i + 1, close - i - 1);
            const bool boundAtRoot =
                std::any_of(rootBindings_.begin(), rootBindings_.end(),
                            [&](const auto& binding) { return binding.first == prefix; });
            if (prefix.empty() || boundAtRoot || ns::wordMl.matches(uri) ||
                ns::relationships.matches(uri)) {
                noteHazard(at);
                break;
            }
        }
        declarationFrom_ = from;
    }

    bool safeBefore(size_t at) const { return !hazard_ || *hazard_ > absolute(at); }

    void search() {
        const std::string_view s = buffer_;
        while (searchFrom_ + 6 <= s.size()) {
            const char* hit = findFrom(s, searchFrom_, "sectPr", 4);
            if (hit == nullptr) {
                searchFrom_ = s.size() - 5;
                return;
            }
            const size_t at = static_cast<size_t>(hit - s.data());
            if (at + 6 >= s.size()) {
                searchFrom_ = at;
                return;
            }
            searchFrom_ = at + 6;
            size_t start = at;
            while (start > 0 && isNameChar(s[start - 1])) {
                --start;
            }
            if (start == 0) {
                state_ = State::GaveUp;
                return;
            }
            if (s[start - 1] != '<' || isNameChar(s[at + 6])) {
                continue; // text, an attribute, an end tag or a longer name
            }
            const size_t begin = start - 1;
            if (absolute(begin) < rootBegin_ || !safeBefore(begin)) {
                state_ = State::GaveUp;
                return;
            }
            if (!isWord(s.substr(start, at + 6 - start), "sectPr")) {
                continue;
            }
            const std::optional<Tag> parent = parentOf(begin);
            if (!parent) {
                // Its parent lies too far back; a body's last element is confirmed by what
                // follows it.
                beginCapture(begin, true);
                return;
            }
            if (isWord(parent->name, "pPr")) {
                const std::optional<Tag> grandparent = parentOf(parent->begin);
                if (!grandparent) {
                    state_ = State::GaveUp;
                    return;
                }
                if (isWord(grandparent->name, "p")) {
                    beginCapture(begin, false);
                    return;
                }
                continue; // w:pPrChange/w:pPr/w:sectPr and the like
            }
            if (isWord(parent->name, "body")) {
                beginCapture(begin, false);
                return;
            }
            // Inside w:sectPrChange or anything else that is not a section of its own.
        }
    }

    // The start tag of the element that holds the tag starting at `at`; nullopt when the
    // buffer does not reach back to it.
    std::optional<Tag> parentOf(size_t at) const {
        const std::string_view s = buffer_;
        std::vector<std::string_view> open;
        size_t pos = at;
        while (pos > 0) {
            const size_t lt = s.rfind('<', pos - 1);
            if (lt == std::string_view::npos) {
                return std::nullopt;
            }
            const size_t end = tagEnd(s, lt);
            if (end == std::string_view::npos || end > pos || absolute(lt) < rootBegin_) {
                return std::nullopt;
            }
            const Tag tag = describe(s, lt, end);
            if (tag.kind == TagKind::End) {
                open.push_back(tag.name);
            } else if (tag.kind == TagKind::Start) {
                if (open.empty()) {
                    return tag;
                }
                if (open.back() != tag.name) {
                    return std::nullopt;
                }
                open.pop_back();
            }
            pos = lt;
        }
        return std::nullopt;
    }

    void beginCapture(size_t begin, bool confirmByClosing) {
        captureBegin_ = begin;
        captureAt_ = begin;
        depth_ = 0;
        confirmByClosing_ = confirmByClosing;
        state_ = State::Capturing;
    }

    void capture() {
        const std::string_view s = buffer_;
        while (captureAt_ < s.size()) {
            const size_t lt = s.find('<', captureAt_);
            if (lt == std::string_view::npos) {
                captureAt_ = s.size();
                return;
            }
            const size_t end = tagEnd(s, lt);
            if (end == std::string_view::npos) {
                captureAt_ = lt;
                return;
            }
            if (!safeBefore(end)) {
                state_ = State::GaveUp;
                return;
            }
            const Tag tag = describe(s, lt, end);
            captureAt_ = end;
            if (tag.kind == TagKind::Start) {
                ++depth_;
            } else if (tag.kind == TagKind::End) {
                --depth_;
            }
            if (depth_ <= 0) {
                if (depth_ < 0 || bodies_ > 1) {
                    state_ = State::GaveUp;
                    return;
                }
                result_.found = true;
                result_.element = std::string(s.substr(captureBegin_, end - captureBegin_));
                result_.begin = absolute(captureBegin_);
                result_.end = absolute(end);
                result_.scope.assign(rootBindings_.begin(), rootBindings_.end());
                state_ = confirmByClosing_ ? State::Closing : State::Found;
                return;
            }
        }
    }

    // After a section whose parent was not seen: the body's end tag, the root's end tag, then
    // nothing but whitespace.
    void close() {
        const std::string_view s = buffer_;
        while (captureAt_ < s.size()) {
            if (isXmlSpace(s[captureAt_])) {
                ++captureAt_;
                continue;
            }
            if (s[captureAt_] != '<' || closingSeen_ == 2) {
                state_ = State::GaveUp;
                return;
            }
            const size_t end = tagEnd(s, captureAt_);
            if (end == std::string_view::npos) {
                return;
            }
            if (!safeBefore(end)) {
                state_ = State::GaveUp;
                return;
            }
            const Tag tag = describe(s, captureAt_, end);
            const bool expected =
                tag.kind == TagKind::End &&
                (closingSeen_ == 0 ? isWord(tag.name, "body")
                                   : tag.name == rootName_ && isWord(tag.name, "document"));
            if (!expected) {
                state_ = State::GaveUp;
                return;
            }
            ++closingSeen_;
            captureAt_ = end;
        }
    }

    const docx::Package& package_;
    ScanResult& result_;
    docx::RootEndCheck rootEnd_;
    State state_ = State::Prolog;
    std::string buffer_;
    // The offset in the part of buffer_[0].
    std::uint64_t base_ = 0;
    std::string rootName_;
    std::uint64_t rootBegin_ = 0;
    Bindings rootBindings_;
    size_t searchFrom_ = 0;
    size_t hazardFrom_ = 0;
    size_t bodyFrom_ = 0;
    size_t declarationFrom_ = 0;
    std::optional<std::uint64_t> hazard_;
    int bodies_ = 0;
    size_t captureBegin_ = 0;
    size_t captureAt_ = 0;
    int depth_ = 0;
    bool confirmByClosing_ = false;
    int closingSeen_ = 0;
};

} // namespace

bool searchForSection(const docx::Package& package, ScanResult& result) {
    result = ScanResult{};
    return Search(package, result).run();
}

} // namespace folioset::word::detail
