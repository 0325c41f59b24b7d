#pragma once

// Ids that must stay unique when content is pasted: drawing ids (wp:docPr/@id) and bookmark
// ids across the whole document (main text, headers, footers, notes, comments), and the
// w14:paraId / w14:textId values of paragraphs.

#include <cstdint>
#include <set>
#include <string>

#include <pugixml.hpp>

namespace folioset::docx {
class Package;
}

namespace folioset::word::transfer {

class DocumentIds {
  public:
    // Notes the ids in use in `target`'s document parts and in `storyPart`, whose tree is the
    // one being edited.
    DocumentIds(const docx::Package& target, const std::string& storyPart);

    // Gives every id in `pasted` that is already in use (or not valid) a fresh one; a
    // bookmark's start and end keep sharing theirs.
    void renumber(pugi::xml_node pasted);

  private:
    void note(pugi::xml_node subtree);
    void scan(const docx::Package& target, const std::string& part);
    std::uint32_t freshParagraphId();

    std::set<unsigned long long> drawings_;
    std::set<long long> bookmarks_;
    std::set<std::uint32_t> paragraphs_;
    std::uint64_t seed_ = 0x9E3779B97F4A7C15ULL;
};

} // namespace folioset::word::transfer
