#pragma once

// The first section of a document (the first w:p/w:pPr/w:sectPr in document order, else
// w:body/w:sectPr) and the header and footer stories it references. The main document part is
// streamed, never parsed whole: only the section's own element is parsed, and a change to it is
// spliced back into the part.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace folioset::docx {
class Package;
}

namespace folioset::word {

enum class StoryKind { Header, Footer };

class FirstSection {
  public:
    // Raises Error when the main document has no body or more than one.
    static FirstSection read(const docx::Package& package);

    // True when the section has a distinct first page (w:titlePg on).
    bool titlePage() const;
    // The story part referenced for `kind` and `type` ("first", "default", "even"); nullopt
    // when the section has no such reference. Raises when the reference leads nowhere.
    std::optional<std::string> storyPart(const docx::Package& package, StoryKind kind,
                                         std::string_view type) const;
    // Makes an empty story part for `kind`, relates it to the main document, registers its
    // content type and references it from the section as `type`. Returns the part's name.
    std::string createStory(docx::Package& package, StoryKind kind, std::string_view type);

  private:
    FirstSection() = default;

    pugi::xml_node sectPr() const;
    std::optional<std::string> referenceId(StoryKind kind, std::string_view type) const;
    void addReference(docx::Package& package, StoryKind kind, std::string_view type,
                      const std::string& id);

    // The sectPr element (existing or made here) inside a wrapper that declares the namespaces
    // in scope where it stands.
    std::shared_ptr<pugi::xml_document> fragment_;
    // The byte range in the main part that the (new) element replaces.
    std::uint64_t begin_ = 0;
    std::uint64_t length_ = 0;
    // For a new element: the text around it, e.g. an empty body's start and end tags.
    std::string before_;
    std::string after_;
};

} // namespace folioset::word
