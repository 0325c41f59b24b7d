/*
 * Gathers the styles and numbering definitions a copied story reaches and puts them into the clip.
 * Closure indexes the source's styles and numbering parts by id, then follows references
 * breadth-first from the story, through definitions to further definitions, collecting each node
 * it reaches in `kept`. copyDefinitions then copies each root with only its kept children, and
 * collects the relationships the kept numbering uses.
 */
#include "word/transfer/DefinitionsCopy.h"

#include <deque>
#include <set>
#include <string>

#include "docx/Package.h"
#include "word/transfer/DefinitionRefs.h"
#include "word/transfer/LinkCollector.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

namespace {

using Index = std::map<std::string, pugi::xml_node, std::less<>>;

// Copies `root` without its children, then the children of it in `keep`, in their order.
void copySelected(pugi::xml_node root, const std::set<pugi::xml_node>& keep, CopiedFragment& into) {
    // The copy keeps the root's name and attributes, so namespace declarations come along, and the
    // kept children stay in source order.
    pugi::xml_node copy = into.xml.append_child(root.name());
    for (pugi::xml_attribute a : root.attributes()) {
        copy.append_attribute(a.name()).set_value(a.value());
    }
    for (pugi::xml_node c : elementsOf(root)) {
        if (keep.count(c) != 0) {
            copy.append_copy(c);
        }
    }
}

// Everything in the source's styles and numbering that the story reaches, directly or through
// other definitions.
class Closure {
  public:
    // A source without a styles or numbering part leaves that root null and its indexes empty, so
    // references into it are ignored.
    explicit Closure(const docx::Package& source) {
        if (const auto part = source.stylesPart()) {
            stylesRoot = source.xml(*part).document_element();
            styles_ = indexChildren(stylesRoot, "style", "styleId");
        }
        if (const auto part = source.numberingPart()) {
            numberingPart = *part;
            numberingRoot = source.xml(*part).document_element();
            nums_ = indexChildren(numberingRoot, "num", "numId");
            abstracts_ = indexChildren(numberingRoot, "abstractNum", "abstractNumId");
            bullets_ = indexChildren(numberingRoot, "numPicBullet", "numPicBulletId");
        }
    }

    // Each definition enters pending_ once, because want queues it only when kept gains it, so
    // cycles of basedOn, link or next end. Example: pStyle Heading1 keeps and queues Heading1, and
    // its basedOn Normal then adds Normal.
    void run(pugi::xml_node story) {
        pending_.push_back(story);
        while (!pending_.empty()) {
            const pugi::xml_node next = pending_.front();
            pending_.pop_front();
            forEachDefinitionRef(
                next, [&](DefinitionKind kind, std::string_view id) { want(index(kind), id); });
        }
    }

    std::string numberingPart;
    pugi::xml_node stylesRoot;
    pugi::xml_node numberingRoot;
    std::set<pugi::xml_node> kept;

  private:
    const Index& index(DefinitionKind kind) const {
        switch (kind) {
        case DefinitionKind::Style:
            return styles_;
        case DefinitionKind::Num:
            return nums_;
        case DefinitionKind::AbstractNum:
            return abstracts_;
        case DefinitionKind::PictureBullet:
            break;
        }
        return bullets_;
    }

    // An id missing from the index, such as a style the source never defines, is ignored.
    void want(const Index& index, std::string_view id) {
        const auto found = index.find(id);
        if (found != index.end() && kept.insert(found->second).second) {
            pending_.push_back(found->second);
        }
    }

    Index styles_;
    Index nums_;
    Index abstracts_;
    Index bullets_;
    std::deque<pugi::xml_node> pending_;
};

} // namespace

void copyDefinitions(const docx::Package& source, CopiedStory& clip, LinkCollector& links) {
    Closure closure(source);
    closure.run(clip.story.root());
    // One set holds nodes of both parts, but copySelected keeps only children of the root it is
    // given, so each fragment gets only its own definitions.
    if (closure.stylesRoot) {
        copySelected(closure.stylesRoot, closure.kept, clip.styles);
    }
    if (closure.numberingRoot) {
        copySelected(closure.numberingRoot, closure.kept, clip.numbering);
        // Picture bullets name images through the numbering part's relationships.
        clip.numbering.links = links.linksOf(closure.numberingPart, clip.numbering.root());
    }
}

} // namespace folioset::word::transfer
