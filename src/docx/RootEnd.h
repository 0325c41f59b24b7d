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

// Sees the part as it streams past and looks only for the root element's name, with a search
// that costs a small part of unpacking it, so a main document of tens of megabytes is checked
// without reading every tag.
class RootEndCheck {
  public:
    void feed(std::string_view chunk);
    // True when the part certainly ends with its root's one end tag followed by nothing but
    // whitespace, comments and processing instructions, and names no second root. False means
    // only "not sure", and then rootEndFault decides.
    bool certainlySound() const;

  private:
    void findRoot(std::string_view chunk);
    void search(std::string_view bytes);

    std::string prolog_;
    std::string root_;
    bool unsure_ = false;
    int starts_ = 0;
    int ends_ = 0;
    // The bytes searched last, and the few before them that a name may straddle.
    std::string window_;
    // The bytes since the last end tag of the root's name, while they are few.
    std::string tail_;
    bool tailKept_ = false;
};

// Reads every tag of `part` and says why its end is unsound, in words that follow "the document
// is damaged: <part> ", or returns an empty string when it is sound.
std::string rootEndFault(const Package& package, const std::string& part);

} // namespace folioset::docx
