#pragma once

// A forward-only scanner of XML tags over a stream of chunks, for large parts that should not be
// parsed whole (a main document of tens of megabytes): it reports every start, empty and end
// tag with its byte offsets, and can capture the raw bytes of one element.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folioset::docx {

// The four characters XML takes for whitespace between tags and attributes.
constexpr bool isXmlSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct XmlTag {
    enum class Kind { Start, Empty, End };
    Kind kind = Kind::Start;
    std::string_view name;
    // The whole tag, from "<" to ">".
    std::string_view text;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// The attributes written in a start or empty tag, values as written (entities not expanded).
std::vector<std::pair<std::string_view, std::string_view>> tagAttributes(std::string_view tagText);

class XmlScanner {
  public:
    // `onTag` returns false to stop the scan. `onText`, when given, sees the character data
    // between tags (outside comments, CDATA and processing instructions), perhaps in pieces.
    explicit XmlScanner(std::function<bool(const XmlTag&)> onTag,
                        std::function<void(std::string_view)> onText = {});

    // Feeds the next bytes of the stream; returns false once the scan was stopped.
    bool feed(std::string_view chunk);
    // True when the stream ended between tags (not inside one).
    bool finishedCleanly() const noexcept { return buffer_.size() == consumed_; }
    // True once a document type declaration was passed.
    bool sawDocumentType() const noexcept { return documentType_; }

    // From inside onTag: keeps the bytes from the current tag's start until stopCapture().
    void startCapture();
    // Ends the capture after the current tag and returns the captured bytes.
    std::string stopCapture();

  private:
    // Handles one complete token at the start of the unconsumed bytes; false when it is not
    // complete yet or the scan stopped.
    bool step();

    std::function<bool(const XmlTag&)> onTag_;
    std::function<void(std::string_view)> onText_;
    std::string buffer_;
    size_t consumed_ = 0;
    std::uint64_t base_ = 0;
    bool stopped_ = false;
    bool documentType_ = false;
    bool capturing_ = false;
    std::string capture_;
    size_t captureFrom_ = 0;
    size_t currentBegin_ = 0;
    size_t currentEnd_ = 0;
};

// The end (one past ">") of a tag that starts at `from`, honouring quoted attribute values;
// npos when it is not complete yet.
size_t tagEnd(std::string_view s, size_t from);

} // namespace folioset::docx
