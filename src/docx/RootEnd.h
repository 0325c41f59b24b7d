#pragma once

// Whether anything but whitespace, comments and processing instructions follows the root
// element of a part that is streamed rather than parsed whole, such as a main document of tens
// of megabytes. Word refuses a part with a second root or text after its root, so such a
// document must be refused before it is edited, not saved on as if it were sound.

#include <cstdint>
#include <string>
#include <string_view>

namespace folioset::docx {

class Package;

// Sees the part as it streams past and looks only for the root element's name, so it is sure
// of a sound end without reading every tag. When it is not sure, rootEndFault decides.
class RootEndCheck {
  public:
    void feed(std::string_view chunk);
    // True when the part certainly ends with its root's end tag followed by nothing but
    // whitespace, comments and processing instructions. False means only "not sure".
    bool certainlySound() const;

  private:
    void findRoot();
    void search();
    void trim();

    std::string buffer_;
    std::string root_;
    // Where in buffer_ the search for the root's name goes on.
    size_t next_ = 0;
    // Where in buffer_ the last end tag of the root's name starts, when one was seen.
    size_t lastEnd_ = std::string::npos;
    int starts_ = 0;
    int ends_ = 0;
    bool unsure_ = false;
};

// Reads every tag of `part` and says why its end is unsound, in words that follow "the document
// is damaged: <part> ", or returns an empty string when it is sound.
std::string rootEndFault(const Package& package, const std::string& part);

} // namespace folioset::docx
