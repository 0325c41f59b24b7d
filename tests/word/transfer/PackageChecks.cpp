/*
 * Read-only checks over an opened package that tests compare with an expected list or number. Each
 * check walks partNames() and looks at relationships, content types, raw bytes or parsed XML.
 * Every element search goes through elementsNamed, a depth-first walk that includes the start
 * node, so results keep document order.
 */
#include "PackageChecks.h"

#include <set>

#include "docx/Package.h"

namespace folioset::testing {

namespace {

bool isRelsPart(const std::string& name) {
    return name.ends_with(".rels");
}

// Pre-order recursion: a node is appended before its descendants, so out lists matches in document
// order; non-element nodes such as text are visited but never matched.
void collect(pugi::xml_node node, const docx::Namespace& ns, std::string_view localName,
             std::vector<pugi::xml_node>& out) {
    if (node.type() == pugi::node_element && docx::isElement(node, ns, localName)) {
        out.push_back(node);
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        collect(c, ns, localName, out);
    }
}

} // namespace

std::vector<std::string> danglingRelationships(const docx::Package& package) {
    // Sources start with the empty name, then take every part that is not itself a .rels part, so
    // relationship parts are never asked for relationships of their own.
    std::vector<std::string> sources{""};
    for (const std::string& name : package.partNames()) {
        if (!isRelsPart(name)) {
            sources.push_back(name);
        }
    }
    std::vector<std::string> dangling;
    for (const std::string& source : sources) {
        const docx::Relationships& rels = package.relationships(source);
        for (const docx::Relationship& r : rels.list()) {
            // External relationships do not point at parts of the package, so hasPart cannot judge
            // them.
            if (r.external) {
                continue;
            }
            const auto target = rels.resolve(r);
            // A target that fails to resolve and one that resolves to an absent part both count;
            // the entry keeps the unresolved target, e.g. "word/header1.xml: rId1 ->
            // media/image1.png".
            if (!target || !package.hasPart(*target)) {
                dangling.push_back(source + ": " + r.id + " -> " + r.target);
            }
        }
    }
    return dangling;
}

std::vector<std::string> untypedParts(const docx::Package& package) {
    std::vector<std::string> untyped;
    for (const std::string& name : package.partNames()) {
        // The content types part itself is exempt; an empty type from typeOf counts as none.
        if (name != "[Content_Types].xml" && package.contentTypes().typeOf(name).empty()) {
            untyped.push_back(name);
        }
    }
    return untyped;
}

std::vector<std::uint64_t> repeatedDrawingIds(const docx::Package& package) {
    std::multiset<std::uint64_t> ids;
    for (const std::string& name : package.partNames()) {
        const std::string type = package.contentTypes().typeOf(name);
        // Only XML parts whose type contains wordprocessingml are parsed; media and other parts
        // are skipped.
        if (type.find("wordprocessingml") == std::string::npos || !type.ends_with("+xml")) {
            continue;
        }
        for (pugi::xml_node docPr : elementsNamed(package.xml(name).document_element(),
                                                  docx::ns::wordprocessingDrawing, "docPr")) {
            // A missing or non-numeric id parses as 0, so several such docPr elements report 0 as
            // repeated.
            ids.insert(std::strtoull(docPr.attribute("id").value(), nullptr, 10));
        }
    }
    std::vector<std::uint64_t> repeated;
    // upper_bound jumps past every copy of the current id, so each value is reported once, in
    // ascending order; e.g. ids {1,1,1,4} yield [1].
    for (auto it = ids.begin(); it != ids.end(); it = ids.upper_bound(*it)) {
        if (ids.count(*it) > 1) {
            repeated.push_back(*it);
        }
    }
    return repeated;
}

int partsWithBytes(const docx::Package& package, const std::string& bytes) {
    int count = 0;
    for (const std::string& name : package.partNames()) {
        // Comparing sizes first avoids reading parts that cannot match.
        if (package.partSize(name) == bytes.size() && package.readBytes(name) == bytes) {
            ++count;
        }
    }
    return count;
}

std::vector<pugi::xml_node> elementsNamed(pugi::xml_node node, const docx::Namespace& ns,
                                          std::string_view localName) {
    std::vector<pugi::xml_node> out;
    collect(node, ns, localName, out);
    return out;
}

std::optional<std::string> firstPageStory(const docx::Package& package, std::string_view kind) {
    const pugi::xml_node document = package.xml(package.mainDocumentPart()).document_element();
    pugi::xml_node section;
    // Takes the first sectPr in document order under a paragraph's pPr or the body, skipping one
    // whose pPr sits inside a pPrChange.
    for (pugi::xml_node s : elementsNamed(document, docx::ns::wordMl, "sectPr")) {
        const pugi::xml_node parent = s.parent();
        if (docx::isElement(parent, docx::ns::wordMl, "pPr") ||
            docx::isElement(parent, docx::ns::wordMl, "body")) {
            if (!docx::isElement(parent.parent(), docx::ns::wordMl, "pPrChange")) {
                section = s;
                break;
            }
        }
    }
    if (!section) {
        return std::nullopt;
    }
    const pugi::xml_node titlePg = docx::child(section, docx::ns::wordMl, "titlePg");
    const std::string_view titleVal = docx::attribute(titlePg, docx::ns::wordMl, "val").value();
    // titlePg counts as on when present with no val or any val other than 0, false or off; e.g.
    // val="1" picks the "first" reference.
    const bool title = titlePg && titleVal != "0" && titleVal != "false" && titleVal != "off";
    const std::string reference = std::string(kind) + "Reference";
    // A reference of the wrong type is skipped, and one whose id is unknown or whose part is
    // absent lets the search go on to the next.
    for (pugi::xml_node ref : elementsNamed(section, docx::ns::wordMl, reference)) {
        if (std::string_view(docx::attribute(ref, docx::ns::wordMl, "type").value()) !=
            (title ? "first" : "default")) {
            continue;
        }
        const docx::Relationships& rels = package.relationships(package.mainDocumentPart());
        const auto r = rels.findById(docx::attribute(ref, docx::ns::relationships, "id").value());
        if (const auto part = r ? rels.resolve(*r) : std::nullopt; part && package.hasPart(*part)) {
            return part;
        }
    }
    return std::nullopt;
}

std::string textOf(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node t : elementsNamed(node, docx::ns::wordMl, "t")) {
        // Texts are joined with nothing between them, so a word split over runs comes back whole.
        text += t.text().get();
    }
    return text;
}

int pictureCount(pugi::xml_node node) {
    // DrawingML and VML forms are counted alike, so a tree holding both forms of one picture
    // counts each.
    return static_cast<int>(elementsNamed(node, docx::ns::drawingMain, "blip").size() +
                            elementsNamed(node, docx::ns::vml, "imagedata").size());
}

int fieldCount(pugi::xml_node node) {
    int count = static_cast<int>(elementsNamed(node, docx::ns::wordMl, "fldSimple").size());
    // Complex fields count by their begin marker only; separate and end markers add nothing, and
    // nested fields each count.
    for (pugi::xml_node c : elementsNamed(node, docx::ns::wordMl, "fldChar")) {
        if (std::string_view(docx::attribute(c, docx::ns::wordMl, "fldCharType").value()) ==
            "begin") {
            ++count;
        }
    }
    return count;
}

} // namespace folioset::testing
