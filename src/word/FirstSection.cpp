/*
 * Finds the first section's w:sectPr in the main document part without parsing the whole part, and
 * edits the header and footer references it holds. read first tries detail::searchForSection and
 * falls back to SectionFinder, which streams the part tag by tag and tracks namespace bindings and
 * element nesting so that WordprocessingML names are recognised under any prefix. The found
 * element, or a new empty one at the end of the body, is parsed on its own inside a wrapper that
 * declares the bindings in scope, and its byte range in the part is remembered. storyPart and
 * createStory resolve and check references or add new story parts. addReference prints the changed
 * element and splices it back over that range.
 */
#include "word/FirstSection.h"

#include <algorithm>

#include "core/Error.h"
#include "docx/ContentTypes.h"
#include "docx/Limits.h"
#include "docx/Namespaces.h"
#include "docx/Package.h"
#include "docx/RootEnd.h"
#include "docx/XmlPart.h"
#include "docx/XmlScanner.h"
#include "word/SectionScan.h"

namespace folioset::word {

namespace {

using docx::XmlTag;
namespace ns = docx::ns;

// The name of the element that parseInScope wraps a section in; sectPr() skips past it by taking
// the wrapper's first element child.
constexpr std::string_view wrapperName = "folioset-scope";

std::string_view kindName(StoryKind kind) {
    return kind == StoryKind::Header ? "header" : "footer";
}

// One open element on the scanner's stack: its local name, whether its prefix resolved to the
// WordprocessingML namespace, how many bindings existed before its own declarations (restored when
// it closes), and whether it is the document's body.
struct Frame {
    // Owned: the scanner's buffer moves on between chunks.
    std::string local;
    bool word = false;
    size_t bindingsBefore = 0;
    bool firstBody = false;
};

using detail::ScanResult;

// Streams the main part through an XmlScanner, keeping a stack of open elements and the namespace
// bindings declared on them, and stops at the first w:sectPr found in w:p/w:pPr or directly in
// w:body, capturing its text into the result.
class SectionFinder {
  public:
    SectionFinder(const docx::Package& package, ScanResult& result)
        : package_(package), result_(result),
          scanner_([this](const XmlTag& tag) { return onTag(tag); }) {}

    void run() {
        // Read to the end even once found, so that the part's checksum is checked now and the
        // save need not unpack it again.
        package_.readChunks(package_.mainDocumentPart(), [this](std::string_view chunk) {
            rootEnd_.feed(chunk);
            scanner_.feed(chunk);
            return true;
        });
        // The root-end check was fed every byte, so soundEnd says whether it can already vouch for
        // how the part ends; read rereads the part only when it cannot.
        result_.soundEnd = rootEnd_.certainlySound();
    }

  private:
    // Searches the bindings newest first, so an inner declaration of a prefix shadows an outer
    // one; an unbound prefix yields an empty URI.
    std::string_view lookup(std::string_view prefix) const {
        for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
            if (it->first == prefix) {
                return it->second;
            }
        }
        return {};
    }

    // fromTop 0 is the innermost open element, which for a new start tag is its parent, because
    // the tag's own frame is pushed only afterwards.
    bool isWord(size_t fromTop, std::string_view local) const {
        if (frames_.size() < fromTop + 1) {
            return false;
        }
        const Frame& f = frames_[frames_.size() - 1 - fromTop];
        return f.word && f.local == local;
    }

    void fail(const std::string& reason) const { throw Error(package_.path(), reason); }

    // Handles each tag the scanner reports; returning false stops the scan once the section
    // element is complete.
    bool onTag(const XmlTag& tag) {
        if (scanner_.sawDocumentType()) {
            fail("the document is damaged: " + package_.mainDocumentPart() +
                 " holds a document type declaration, which Word does not accept in a document");
        }
        if (tag.kind == XmlTag::Kind::End) {
            if (frames_.empty()) {
                fail("the document is damaged: " + package_.mainDocumentPart() +
                     " is not well-formed XML");
            }
            // The section's end tag is the one seen while its own frame is still on top, at
            // captureDepth_; the captured text becomes the element, and the tag's end offset
            // closes the byte range.
            if (capturing_ && frames_.size() == captureDepth_) {
                result_.element = scanner_.stopCapture();
                result_.end = tag.end;
                result_.found = true;
                return false;
            }
            // Closing the body records where its end tag begins, which is where a new w:sectPr
            // goes when the part has none.
            if (frames_.back().firstBody) {
                result_.bodyCloseBegin = tag.begin;
                result_.bodyClosed = true;
            }
            // Dropping this element's declarations restores the bindings in scope at its parent.
            bindings_.resize(frames_.back().bindingsBefore);
            frames_.pop_back();
            return true;
        }
        Frame frame;
        frame.bindingsBefore = bindings_.size();
        // A tag's declarations apply to the tag itself, so they are bound before its own prefix is
        // resolved below.
        for (const auto& [name, value] : docx::tagAttributes(tag.text)) {
            if (name == "xmlns") {
                bindings_.emplace_back("", value);
            } else if (name.starts_with("xmlns:")) {
                bindings_.emplace_back(name.substr(6), value);
            }
        }
        frame.local = docx::localName(tag.name);
        frame.word = ns::wordMl.matches(lookup(docx::prefix(tag.name)));
        // Only a body directly inside w:document counts; a second one fails, because it would
        // leave unclear which section comes first.
        if (frame.word && frame.local == "body" && isWord(0, "document")) {
            if (++result_.bodies > 1) {
                fail("the document is damaged: its main part holds more than one body");
            }
            frame.firstBody = true;
            result_.bodyTag = std::string(tag.text);
            result_.bodyEmpty = tag.kind == XmlTag::Kind::Empty;
            result_.bodyBegin = tag.begin;
            result_.bodyEnd = tag.end;
            // bodyScope keeps only the bindings from outside the body; read adds the body tag's
            // own declarations itself when it builds a new element.
            result_.bodyScope.assign(bindings_.begin(),
                                     bindings_.begin() +
                                         static_cast<std::ptrdiff_t>(frame.bindingsBefore));
        }
        // A w:sectPr counts only as the child of w:pPr within w:p, or as the child of w:body; the
        // first such element in document order is the first section.
        const bool section = frame.word && frame.local == "sectPr" &&
                             ((isWord(0, "pPr") && isWord(1, "p")) || isWord(0, "body"));
        if (section) {
            result_.begin = tag.begin;
            // scope holds only the bindings of the section's ancestors, since the element's own
            // declarations travel in its captured text.
            result_.scope.assign(bindings_.begin(), bindings_.begin() + static_cast<std::ptrdiff_t>(
                                                                            frame.bindingsBefore));
            // A self-closing sectPr is complete at once, so its tag text is the whole element and
            // no capture starts.
            if (tag.kind == XmlTag::Kind::Empty) {
                result_.element = std::string(tag.text);
                result_.end = tag.end;
                result_.found = true;
                return false;
            }
            scanner_.startCapture();
            capturing_ = true;
        }
        frames_.push_back(frame);
        // captureDepth_ is the stack size with the section pushed, which is exactly the size its
        // end tag sees before popping.
        if (section) {
            captureDepth_ = frames_.size();
        }
        // An empty-element tag opens and closes at once, so its frame and its declarations go
        // again straight away.
        if (tag.kind == XmlTag::Kind::Empty) {
            bindings_.resize(frames_.back().bindingsBefore);
            frames_.pop_back();
        }
        return true;
    }

    const docx::Package& package_;
    ScanResult& result_;
    docx::RootEndCheck rootEnd_;
    docx::XmlScanner scanner_;
    std::vector<Frame> frames_;
    std::vector<std::pair<std::string, std::string>> bindings_;
    // capturing_ and captureDepth_ tie the scanner's capture to the stack depth of the section
    // element.
    bool capturing_ = false;
    size_t captureDepth_ = 0;
};

// Rebuilds the namespace context of a fragment taken out of the part by wrapping it in an element
// that declares each binding in scope, then parsing the result with pugixml, keeping every node
// kind and whitespace-only text. For example, scope [(w, A), (r, B), (w, C)] skips the first w and
// declares xmlns:r="B" then xmlns:w="C". A parse failure or a fault from docx::xmlShapeFault
// throws Error.
std::shared_ptr<pugi::xml_document>
parseInScope(const std::vector<std::pair<std::string, std::string>>& scope,
             const std::string& element, const docx::Package& package) {
    // Later bindings of a prefix shadow earlier ones; only the nearest one is declared.
    std::string wrapper = "<" + std::string(wrapperName);
    for (size_t i = 0; i < scope.size(); ++i) {
        const std::string& prefix = scope[i].first;
        const std::string& uri = scope[i].second;
        const bool shadowed =
            std::any_of(scope.begin() + static_cast<std::ptrdiff_t>(i) + 1, scope.end(),
                        [&](const auto& b) { return b.first == prefix; });
        if (!shadowed) {
            // An empty prefix stands for the default namespace.
            wrapper += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
            wrapper += uri + "\"";
        }
    }
    wrapper += ">" + element + "</" + std::string(wrapperName) + ">";
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result parsed =
        doc->load_buffer(wrapper.data(), wrapper.size(), pugi::parse_full | pugi::parse_ws_pcdata);
    if (!parsed) {
        throw Error(package.path(), "the document is damaged: the section properties in " +
                                        package.mainDocumentPart() + " are not well-formed XML (" +
                                        parsed.description() + ")");
    }
    if (const std::string fault = docx::xmlShapeFault(*doc); !fault.empty()) {
        throw Error(package.path(), "the document is damaged: the section properties in " +
                                        package.mainDocumentPart() + " " + fault);
    }
    return doc;
}

// The scanner reads ASCII-compatible bytes; a UTF-16 part shows none of its tags to it.
bool isUtf16(const docx::Package& package, const std::string& part) {
    // Reads only until two bytes are gathered: the callback returns false once head is full, which
    // stops further chunks.
    std::string head;
    package.readChunks(part, [&](std::string_view chunk) {
        head.append(chunk.substr(0, std::min<size_t>(chunk.size(), 2 - head.size())));
        return head.size() < 2;
    });
    // Either byte-order mark, or a '<' paired with a zero byte in either order, marks UTF-16 text.
    return head == "\xFF\xFE" || head == "\xFE\xFF" || head == std::string("<\0", 2) ||
           head == std::string("\0<", 2);
}

// A missing value attribute means on; only "0", "false" and "off" turn the setting off.
bool isOn(pugi::xml_attribute value) {
    if (!value) {
        return true;
    }
    const std::string_view v = value.value();
    return v != "0" && v != "false" && v != "off";
}

// Lower-cases ASCII letters only; every other byte, including those of multi-byte UTF-8, is left
// as it is.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return out;
}

// A story is edited only as what every way to it says it is: a header part reached as a footer,
// or the main text reached as a header, would be wiped or written into the wrong place.
void checkStory(const docx::Package& package, StoryKind kind, const docx::Relationship& rel,
                const std::string& part) {
    const std::string kindText(kindName(kind));
    auto damaged = [&](const std::string& why) {
        throw Error(package.path(), "the document is damaged: its " + kindText + " " + why +
                                        "; open it in Word and save it again first");
    };
    // The relationship itself must be of this story's kind.
    if (!docx::isRelationshipType(rel.type, kindText)) {
        damaged("is related to the main text as something else (" + rel.type + ")");
    }
    const std::optional<std::string> stored = package.findPart(part);
    if (!stored) {
        // A missing story is made again, but only where Word keeps its stories.
        const std::string& main = package.mainDocumentPart();
        // folder is the main part's directory with its trailing slash: for /word/document.xml it
        // is /word/, so /word/header3.xml passes, while /word/sub/header.xml and /word/header.bin
        // fail.
        const std::string folder = main.substr(0, main.rfind('/') + 1);
        const std::string_view name = std::string_view(part).substr(folder.size());
        if (!part.starts_with(folder) || name.find('/') != std::string_view::npos ||
            !lower(part).ends_with(".xml")) {
            damaged("part " + part + " is missing and cannot be made again at that name");
        }
        return;
    }
    // The stored part's content type, lower-cased, must equal this kind's header or footer content
    // type; an untyped part fails too.
    const std::string expected(kind == StoryKind::Header ? docx::contentType::header
                                                         : docx::contentType::footer);
    const std::string type = package.contentTypes().typeOf(*stored);
    if (lower(type) != expected) {
        damaged("part " + *stored + " holds " + (type.empty() ? "untyped content" : type));
    }
    // No other internal relationship of the main part may lead to the same part under another
    // type; targets are compared after ASCII lower-casing.
    const docx::Relationships& rels = package.relationships(package.mainDocumentPart());
    for (const docx::Relationship& other : rels.list()) {
        if (other.external || docx::isRelationshipType(other.type, kindText)) {
            continue;
        }
        if (const auto target = rels.resolve(other); target && lower(*target) == lower(*stored)) {
            damaged("part " + *stored + " is also related to the main text as " + other.type);
        }
    }
    // The limit is in bytes; shifting it right by 20 shows it in megabytes in the message.
    if (package.partSize(*stored) > docx::maxStoryPartSize) {
        throw Error(package.path(), "the " + kindText + " part " + *stored + " is larger than " +
                                        std::to_string(docx::maxStoryPartSize >> 20) +
                                        " MB, far beyond any real " + kindText +
                                        ", so the document is not edited");
    }
}

} // namespace

namespace detail {

ScanResult scanForSection(const docx::Package& package) {
    ScanResult scan;
    SectionFinder(package, scan).run();
    return scan;
}

} // namespace detail

// The faster search goes first; only when it returns false is the whole part streamed by
// SectionFinder.
FirstSection FirstSection::read(const docx::Package& package) {
    ScanResult scan;
    if (!detail::searchForSection(package, scan)) {
        scan = detail::scanForSection(package);
    }
    // Only a part that looks odd at its end is read a second time, tag by tag, to be sure.
    if ((scan.found || scan.bodies > 0) && !scan.soundEnd) {
        const std::string& main = package.mainDocumentPart();
        // A non-empty fault from rootEndFault makes the document count as damaged.
        if (const std::string fault = docx::rootEndFault(package, main); !fault.empty()) {
            throw Error(package.path(), "the document is damaged: " + main + " " + fault);
        }
    }
    FirstSection section;
    // An existing element is replaced in place: the range runs from its start offset to the end of
    // its closing tag.
    if (scan.found) {
        section.begin_ = scan.begin;
        section.length_ = scan.end - scan.begin;
        section.fragment_ = parseInScope(scan.scope, scan.element, package);
        return section;
    }
    // A part with no body gets its own message when it is UTF-16, since the scanner could have
    // seen none of its tags.
    if (scan.bodies == 0) {
        if (isUtf16(package, package.mainDocumentPart())) {
            throw Error(package.path(),
                        "the document's main part is stored as UTF-16 text, which cannot be "
                        "edited here; open the document in Word and save it again first");
        }
        throw Error(package.path(), "the document is damaged: its main part has no body");
    }
    // A body that opened but never closed means the part ends inside it.
    if (!scan.bodyEmpty && !scan.bodyClosed) {
        throw Error(package.path(), "the document is damaged: its main part ends inside the body");
    }
    // No section properties at all: a new w:sectPr goes at the very end of the body.
    std::vector<std::pair<std::string, std::string>> scope = scan.bodyScope;
    // The new element sits inside the body, so the body tag's own declarations join the outer
    // scope; coming last, they shadow outer bindings of the same prefix.
    for (const auto& [name, value] : docx::tagAttributes(scan.bodyTag)) {
        if (name == "xmlns") {
            scope.emplace_back("", value);
        } else if (name.starts_with("xmlns:")) {
            scope.emplace_back(name.substr(6), value);
        }
    }
    // The body's qualified name runs from after '<' up to the first whitespace, '/' or '>':
    // '<w:body>' gives 'w:body', and the new element takes the same prefix, '<w:sectPr/>'.
    std::string_view tagName = std::string_view(scan.bodyTag).substr(1);
    tagName = tagName.substr(0, tagName.find_first_of(" \t\r\n/>"));
    const std::string wordPrefix(docx::prefix(tagName));
    const std::string element = "<" + docx::qualify(wordPrefix, "sectPr") + "/>";
    section.fragment_ = parseInScope(scope, element, package);
    // A self-closing body is replaced whole: '<w:body/>' loses '/>' and trailing whitespace, and
    // becomes before_ '<w:body>', then the element, then after_ '</w:body>'.
    if (scan.bodyEmpty) {
        std::string open = scan.bodyTag;
        open.erase(open.size() - 2);
        while (!open.empty() && (open.back() == ' ' || open.back() == '\t' || open.back() == '\r' ||
                                 open.back() == '\n')) {
            open.pop_back();
        }
        section.begin_ = scan.bodyBegin;
        section.length_ = scan.bodyEnd - scan.bodyBegin;
        section.before_ = open + ">";
        section.after_ = "</" + std::string(tagName) + ">";
    } else {
        // Otherwise the element is inserted just before the body's end tag with a length of zero,
        // so it replaces nothing.
        section.begin_ = scan.bodyCloseBegin;
        section.length_ = 0;
    }
    return section;
}

// The fragment's document element is the wrapper; its first element child is the section, and
// nodes of any other kind are skipped.
pugi::xml_node FirstSection::sectPr() const {
    for (pugi::xml_node n = fragment_->document_element().first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            return n;
        }
    }
    return {};
}

// On only when w:titlePg is present and its w:val does not turn it off.
bool FirstSection::titlePage() const {
    const pugi::xml_node title = docx::child(sectPr(), ns::wordMl, "titlePg");
    return title && isOn(docx::attribute(title, ns::wordMl, "val"));
}

// Scans the w:headerReference or w:footerReference children for the one whose w:type matches and
// returns its r:id, which is empty text when that attribute is absent.
std::optional<std::string> FirstSection::referenceId(StoryKind kind, std::string_view type) const {
    const std::string element = std::string(kindName(kind)) + "Reference";
    for (pugi::xml_node n = sectPr().first_child(); n; n = n.next_sibling()) {
        if (!docx::isElement(n, ns::wordMl, element)) {
            continue;
        }
        const pugi::xml_attribute t = docx::attribute(n, ns::wordMl, "type");
        // A reference without a type is the default one.
        const std::string_view refType = t ? std::string_view(t.value()) : "default";
        if (refType == type) {
            return std::string(docx::attribute(n, ns::relationships, "id").value());
        }
    }
    return std::nullopt;
}

// Resolves the reference's id through the main part's relationships and then checks the target
// with checkStory, which may throw; an id whose relationship is missing or does not resolve counts
// as damage.
std::optional<std::string> FirstSection::storyPart(const docx::Package& package, StoryKind kind,
                                                   std::string_view type) const {
    const auto id = referenceId(kind, type);
    if (!id) {
        return std::nullopt;
    }
    const docx::Relationships& rels = package.relationships(package.mainDocumentPart());
    const auto rel = rels.findById(*id);
    auto part = rel ? rels.resolve(*rel) : std::nullopt;
    if (!part) {
        throw Error(package.path(), "the document is damaged: its first section refers to a " +
                                        std::string(kindName(kind)) + " (" + *id +
                                        ") that does not exist");
    }
    checkStory(package, kind, *rel, *part);
    return part;
}

// Builds a minimal story: a w:hdr or w:ftr root declaring the w and r namespaces of the package's
// flavor and holding one paragraph, styled when a matching style exists.
std::string FirstSection::createStory(docx::Package& package, StoryKind kind,
                                      std::string_view type) {
    const docx::Flavor flavor = package.flavor();
    const std::string kindText(kindName(kind));
    const std::string& main = package.mainDocumentPart();
    const auto slash = main.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : main.substr(0, slash + 1);

    // A reference whose relationship exists but whose part is missing gets its part back.
    std::optional<std::string> id = referenceId(kind, type);
    std::string part;
    if (id) {
        // With an existing reference, the part name comes from its relationship, which is reused,
        // so no new relationship or reference is added below.
        part = storyPart(package, kind, type).value_or("");
    } else {
        // Otherwise a fresh name is requested in the main part's folder, built from the kind's
        // name and the xml extension.
        part = package.uniquePartName(folder + kindText, "xml");
    }

    pugi::xml_document& doc = package.addXmlPart(part);
    const std::string w(ns::wordMl.uri(flavor));
    pugi::xml_node root = doc.append_child(kind == StoryKind::Header ? "w:hdr" : "w:ftr");
    root.append_attribute("xmlns:w").set_value(w.c_str());
    root.append_attribute("xmlns:r").set_value(std::string(ns::relationships.uri(flavor)).c_str());
    pugi::xml_node p = root.append_child("w:p");
    // Word gives a new story its built-in "header" or "footer" paragraph style when there is one.
    if (const auto styles = package.stylesPart()) {
        const pugi::xml_node stylesRoot = package.xml(*styles).document_element();
        // Each style's name is lower-cased before the comparison, so a paragraph style named
        // "Header" matches; the first match wins and its styleId goes into w:pStyle.
        for (pugi::xml_node style : stylesRoot.children()) {
            const pugi::xml_node name = docx::child(style, ns::wordMl, "name");
            const std::string_view styleType = docx::attribute(style, ns::wordMl, "type").value();
            std::string value = docx::attribute(name, ns::wordMl, "val").value();
            std::transform(value.begin(), value.end(), value.begin(), [](char c) {
                return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            });
            if (docx::isElement(style, ns::wordMl, "style") && styleType == "paragraph" &&
                value == kindText) {
                p.append_child("w:pPr")
                    .append_child("w:pStyle")
                    .append_attribute("w:val")
                    .set_value(docx::attribute(style, ns::wordMl, "styleId").value());
                break;
            }
        }
    }
    package.contentTypes().addOverride(part, kind == StoryKind::Header ? docx::contentType::header
                                                                       : docx::contentType::footer);
    // Only a brand-new part needs a relationship and a section reference, and the reference
    // carries the relationship's new id.
    if (!id) {
        const std::string newId =
            package.relationships(main).add(docx::relationshipType(flavor, kindText), part);
        addReference(package, kind, type, newId);
    }
    return part;
}

// Inserts the reference into the parsed section, then prints the whole section and splices it over
// the remembered range in the main part, wrapped in before_ and after_ when the element is new.
void FirstSection::addReference(docx::Package& package, StoryKind kind, std::string_view type,
                                const std::string& id) {
    pugi::xml_node section = sectPr();
    const docx::Namespace& wordNs = ns::wordMl;
    const std::string wordUri(docx::namespaceUri(section));
    // Elements may use a default namespace; attributes need a real prefix.
    const std::string elementPrefix(docx::prefix(section.name()));
    // When elements use the default namespace, a prefix is declared on the section for the
    // WordprocessingML URI in use, so that w:type can be written.
    const std::string attributePrefix =
        elementPrefix.empty() ? docx::declarePrefix(section, "w", wordUri) : elementPrefix;
    // A bound relationships prefix is reused; otherwise r is declared with the flavor's URI.
    std::string r = docx::prefixFor(section, ns::relationships).value_or("");
    if (r.empty()) {
        r = docx::declarePrefix(section, "r", ns::relationships.uri(package.flavor()));
    }
    // Header and footer references come first in w:sectPr, before w:footnotePr, w:pgSz...
    pugi::xml_node after;
    // The new reference goes after the last of the leading references, or first when there are
    // none; the scan stops at the first element of any other name.
    for (pugi::xml_node n = section.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) {
            continue;
        }
        if (docx::isElement(n, wordNs, "headerReference") ||
            docx::isElement(n, wordNs, "footerReference")) {
            after = n;
        } else {
            break;
        }
    }
    const std::string name =
        docx::qualify(elementPrefix, std::string(kindName(kind)) + "Reference");
    pugi::xml_node ref = after ? section.insert_child_after(name.c_str(), after)
                               : section.prepend_child(name.c_str());
    ref.append_attribute(docx::qualify(attributePrefix, "type").c_str())
        .set_value(std::string(type).c_str());
    ref.append_attribute(docx::qualify(r, "id").c_str()).set_value(id.c_str());

    std::string text;
    // Collects pugixml's output into a string; format_raw prints without indentation or added line
    // breaks, so the spliced text is the element alone.
    struct Writer : pugi::xml_writer {
        std::string* out;
        void write(const void* data, size_t size) override {
            out->append(static_cast<const char*>(data), size);
        }
    } writer;
    writer.out = &text;
    section.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    package.splicePart(package.mainDocumentPart(), begin_, length_, before_ + text + after_);
}

} // namespace folioset::word
