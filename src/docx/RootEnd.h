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

// Sees the part as it streams past but keeps only its last bytes, so that it costs next to
// nothing on a main document of tens of megabytes. It is sure when that end holds the root's one
// end tag followed by nothing but whitespace, comments and processing instructions. Junk that
// itself ends like a root (a second root longer than what is kept) would pass unseen; the edit
// only ever touches the first root, and the part stays as Word already found it.
class RootEndCheck {
  public:
    void feed(std::string_view chunk);
    // True when the part certainly ends soundly; false means only "not sure", and then
    // rootEndFault decides.
    bool certainlySound() const;

  private:
    std::string prolog_;
    std::string root_;
    bool unsure_ = false;
    std::uint64_t total_ = 0;
    // At least the part's last 64 KB.
    std::string end_;
};

// Reads every tag of `part` and says why its end is unsound, in words that follow "the document
// is damaged: <part> ", or returns an empty string when it is sound.
std::string rootEndFault(const Package& package, const std::string& part);

} // namespace folioset::docx
