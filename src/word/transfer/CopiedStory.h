#pragma once

// What Selection.Copy takes out of a source package: the story's XML, the relationships it
// uses, the parts behind them (followed recursively), and the styles and numbering it names.
// Nothing in it points back into the source package, except that media is kept as a reference
// to the source's file rather than as bytes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "docx/Namespaces.h"
#include "docx/PartReference.h"
#include "word/StoryTransfer.h"

namespace folioset::word::transfer {

// One relationship as the copy found it. `id` is the id its owner's XML uses.
struct CopiedLink {
    std::string id;
    std::string type;
    // The target as written, for an external relationship.
    std::string externalTarget;
    bool external = false;
    // Index into CopiedStory::parts for an internal relationship.
    std::size_t part = 0;
};

// A part reached through relationships, carried with its bytes. Its own relationships keep
// their ids, so its XML is pasted as it stands.
struct CopiedPart {
    std::string sourceName;
    std::string contentType;
    // The source typed it through a Default for its extension (media usually is).
    bool typedByDefault = false;
    // Its XML names relationships of the story part (SmartArt data naming its drawing).
    bool namesStoryRelationships = false;
    // The bytes of an XML part, which the paste may have to translate.
    std::string bytes;
    // Any other part (pictures, embedded objects) as stored in the source's file: a run that
    // pastes it into many documents copies it from there at each save and never holds it.
    // Null when `bytes` holds the part.
    std::shared_ptr<const docx::PartReference> stored;
    std::vector<CopiedLink> links;
};

// XML copied out of one source part, with the relationships of that part which it uses.
// `root` is a copy of the part's root element (namespace declarations included) holding only
// the copied children.
struct CopiedFragment {
    pugi::xml_document xml;
    std::vector<CopiedLink> links;

    pugi::xml_node root() const { return xml.document_element(); }
    bool empty() const { return !root(); }
};

class CopiedStory final : public ClipboardContent {
  public:
    docx::Flavor flavor = docx::Flavor::Transitional;
    // The story part's whole content.
    CopiedFragment story;
    // The w:style elements the story needs, with their basedOn/link/next chains.
    CopiedFragment styles;
    // The w:numPicBullet, w:abstractNum and w:num elements it uses.
    CopiedFragment numbering;
    std::vector<CopiedPart> parts;
};

} // namespace folioset::word::transfer
