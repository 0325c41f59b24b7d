#include "word/transfer/DefinitionsCopy.h"

#include <deque>
#include <map>
#include <set>
#include <string>

#include "docx/Package.h"
#include "word/transfer/LinkCollector.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

namespace {

using Index = std::map<std::string, pugi::xml_node, std::less<>>;

// The children `localName` of `root`, by their w:<idAttribute>.
Index indexChildren(pugi::xml_node root, std::string_view localName, std::string_view idAttribute) {
    Index index;
    for (pugi::xml_node c : elementsOf(root)) {
        if (isW(c, localName)) {
            index.emplace(wAttribute(c, idAttribute).value(), c);
        }
    }
    return index;
}

// Copies `root` without its children, then the children of it that `keep` accepts, in order.
void copySelected(pugi::xml_node root, const std::set<pugi::xml_node>& keep, CopiedFragment& into) {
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

class Closure {
  public:
    Closure(const docx::Package& source) {
        if (const auto part = source.stylesPart()) {
            stylesPart = *part;
            stylesRoot = source.xml(*part).document_element();
            styles = indexChildren(stylesRoot, "style", "styleId");
        }
        if (const auto part = source.numberingPart()) {
            numberingPart = *part;
            numberingRoot = source.xml(*part).document_element();
            nums = indexChildren(numberingRoot, "num", "numId");
            abstracts = indexChildren(numberingRoot, "abstractNum", "abstractNumId");
            bullets = indexChildren(numberingRoot, "numPicBullet", "numPicBulletId");
        }
    }

    // Notes the style and numbering references made anywhere in `subtree`.
    void scan(pugi::xml_node subtree) {
        forEachElement(subtree, [&](pugi::xml_node e) {
            for (const char* name : {"pStyle", "rStyle", "tblStyle", "basedOn", "link", "next",
                                     "numStyleLink", "styleLink"}) {
                if (isW(e, name)) {
                    wantStyle(wAttribute(e, "val").value());
                }
            }
            if (isW(e, "numId")) {
                wantNum(wAttribute(e, "val").value());
            } else if (isW(e, "lvlPicBulletId")) {
                wantBullet(wAttribute(e, "val").value());
            }
        });
    }

    void run() {
        while (!pending.empty()) {
            const pugi::xml_node next = pending.front();
            pending.pop_front();
            scan(next);
            if (isW(next, "num")) {
                want(abstracts, childVal(next, "abstractNumId"));
            }
        }
    }

    std::string stylesPart;
    std::string numberingPart;
    pugi::xml_node stylesRoot;
    pugi::xml_node numberingRoot;
    std::set<pugi::xml_node> kept;

  private:
    void wantStyle(std::string_view id) { want(styles, id); }
    void wantNum(std::string_view id) { want(nums, id); }
    void wantBullet(std::string_view id) { want(bullets, id); }

    void want(const Index& index, std::string_view id) {
        const auto found = index.find(id);
        if (found != index.end() && kept.insert(found->second).second) {
            pending.push_back(found->second);
        }
    }

    Index styles;
    Index nums;
    Index abstracts;
    Index bullets;
    std::deque<pugi::xml_node> pending;
};

} // namespace

void copyDefinitions(const docx::Package& source, CopiedStory& clip, LinkCollector& links) {
    Closure closure(source);
    closure.scan(clip.story.root());
    closure.run();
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
