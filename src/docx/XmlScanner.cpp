/*
 * Scans XML as a stream of chunks without building a tree. feed() appends each chunk and calls
 * step() until a token is incomplete, then drops the consumed prefix and adds its length to base_,
 * so tag offsets stay counted from the start of the stream. step() passes text runs to onText_,
 * skips comments, CDATA, processing instructions and declarations, and builds an XmlTag for each
 * element tag. A capture started in onTag takes the bytes feed() is about to drop, and
 * stopCapture() adds the rest up to the end of the tag being reported.
 */
#include "docx/XmlScanner.h"

namespace folioset::docx {

namespace {

// The offset just past the first `terminator` found from `from` on, or npos while the buffer does
// not hold it yet.
size_t after(std::string_view s, size_t from, std::string_view terminator) {
    const size_t at = s.find(terminator, from);
    return at == std::string_view::npos ? at : at + terminator.size();
}

} // namespace

size_t tagEnd(std::string_view s, size_t from) {
    char quote = 0;
    // Starts past the "<"; a ">" inside a quoted attribute value does not end the tag, so `<a
    // x="1>2">` ends after its second ">".
    for (size_t i = from + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

std::vector<std::pair<std::string_view, std::string_view>> tagAttributes(std::string_view tag) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    // Skips the element name first, then reads name=value pairs until "/", ">" or a pair of
    // another shape; for `<a x='1' y="2"/>` the pairs are (x, 1) and (y, 2).
    size_t i = 1;
    while (i < tag.size() && !isXmlSpace(tag[i]) && tag[i] != '/' && tag[i] != '>') {
        ++i;
    }
    for (;;) {
        while (i < tag.size() && isXmlSpace(tag[i])) {
            ++i;
        }
        if (i >= tag.size() || tag[i] == '/' || tag[i] == '>') {
            return out;
        }
        const size_t nameStart = i;
        while (i < tag.size() && !isXmlSpace(tag[i]) && tag[i] != '=' && tag[i] != '>') {
            ++i;
        }
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && isXmlSpace(tag[i])) {
            ++i;
        }
        if (i >= tag.size() || tag[i] != '=') {
            return out;
        }
        ++i;
        while (i < tag.size() && isXmlSpace(tag[i])) {
            ++i;
        }
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
            return out;
        }
        const char quote = tag[i++];
        const size_t valueStart = i;
        while (i < tag.size() && tag[i] != quote) {
            ++i;
        }
        out.emplace_back(name, tag.substr(valueStart, i - valueStart));
        ++i;
    }
}

XmlScanner::XmlScanner(std::function<bool(const XmlTag&)> onTag,
                       std::function<void(std::string_view)> onText)
    : onTag_(std::move(onTag)), onText_(std::move(onText)) {}

void XmlScanner::startCapture() {
    capturing_ = true;
    capture_.clear();
    captureFrom_ = currentBegin_;
}

std::string XmlScanner::stopCapture() {
    capturing_ = false;
    // Adds the bytes still buffered, from captureFrom_ to the end of the tag onTag is handling;
    // feed() already moved the earlier ones into capture_.
    capture_.append(buffer_, captureFrom_, currentEnd_ - captureFrom_);
    return std::move(capture_);
}

bool XmlScanner::feed(std::string_view chunk) {
    if (stopped_) {
        return false;
    }
    buffer_.append(chunk);
    while (!stopped_ && step()) {
    }
    if (stopped_) {
        return false;
    }
    // Drop what is consumed; a capture takes its share first.
    const size_t keep = consumed_;
    if (capturing_) {
        capture_.append(buffer_, captureFrom_, consumed_ - captureFrom_);
        // The buffer is about to lose its first `keep` bytes, so the capture goes on from the new
        // start.
        captureFrom_ = 0;
    }
    buffer_.erase(0, keep);
    base_ += keep;
    consumed_ = 0;
    return true;
}

bool XmlScanner::step() {
    const std::string_view s = buffer_;
    const size_t at = consumed_;
    if (at >= s.size()) {
        return false;
    }
    // Character data runs to the next "<" or to the end of the buffer, so one text run may reach
    // onText_ in several pieces across chunks.
    if (s[at] != '<') {
        const size_t next = s.find('<', at);
        consumed_ = next == std::string_view::npos ? s.size() : next;
        if (onText_) {
            onText_(s.substr(at, consumed_ - at));
        }
        return true;
    }
    const std::string_view rest = s.substr(at);
    size_t end = std::string_view::npos;
    if (rest.starts_with("<!--")) {
        end = after(s, at + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
        end = after(s, at + 9, "]]>");
    } else if (rest.starts_with("<?")) {
        end = after(s, at + 2, "?>");
    } else if (rest.starts_with("<!")) {
        // The internal subset of a document type declaration sits in brackets; depth keeps a ">"
        // inside it from ending the declaration.
        int depth = 0;
        for (size_t i = at + 2; i < s.size(); ++i) {
            if (s[i] == '[') {
                ++depth;
            } else if (s[i] == ']') {
                --depth;
            } else if (s[i] == '>' && depth <= 0) {
                end = i + 1;
                break;
            }
        }
        documentType_ =
            documentType_ || (end != std::string_view::npos && rest.starts_with("<!DOCTYPE"));
    } else {
        end = tagEnd(s, at);
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view text = s.substr(at, end - at);
        XmlTag tag;
        size_t nameStart = 1;
        // "</name>" is an end tag, a tag whose last two bytes are "/>" an empty one, and anything
        // else a start tag.
        if (text.size() > 1 && text[1] == '/') {
            tag.kind = XmlTag::Kind::End;
            nameStart = 2;
        } else if (text.size() > 2 && text[text.size() - 2] == '/') {
            tag.kind = XmlTag::Kind::Empty;
        }
        size_t nameEnd = nameStart;
        while (nameEnd < text.size() && !isXmlSpace(text[nameEnd]) && text[nameEnd] != '/' &&
               text[nameEnd] != '>') {
            ++nameEnd;
        }
        tag.name = text.substr(nameStart, nameEnd - nameStart);
        tag.text = text;
        tag.begin = base_ + at;
        tag.end = base_ + end;
        currentBegin_ = at;
        currentEnd_ = end;
        // consumed_ and the current tag's bounds are set before onTag runs, so startCapture() and
        // stopCapture() called there see this tag.
        consumed_ = end;
        if (!onTag_(tag)) {
            stopped_ = true;
        }
        return true;
    }
    // An incomplete comment, CDATA section, instruction or declaration waits for the next chunk
    // and is read again from its "<".
    if (end == std::string_view::npos) {
        return false;
    }
    consumed_ = end;
    return true;
}

} // namespace folioset::docx
