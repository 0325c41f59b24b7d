/*
 * Parses a part's bytes into a pugixml document, rejecting shapes Word would not open. It later
 * writes the document back while keeping as much of the original bytes around the root as it can.
 * parse() records the encoding, byte-order mark and declaration, and for UTF-8 also the exact text
 * before and after the root. serialize() uses those records to pick one of three ways to write:
 * Latin-1 rewritten as UTF-8, pugixml's own save, or the saved prolog, the nodes and the saved
 * epilog joined together.
 */
#include "docx/XmlPart.h"

#include "core/Error.h"
#include "docx/XmlScanner.h"

namespace folioset::docx {

namespace {

class StringWriter : public pugi::xml_writer {
  public:
    // Appends all of pugixml's output to the caller's string, which is held by reference and must
    // outlive the writer.
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, size_t size) override {
        out_.append(static_cast<const char*>(data), size);
    }

  private:
    std::string& out_;
};

// Empty text counts as all space.
bool allSpace(std::string_view text) {
    for (char c : text) {
        if (!isXmlSpace(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Skips a UTF-8 byte-order mark, whitespace, processing instructions, comments and doctype
// declarations, and returns the offset of the first other '<'. It returns npos when a stray
// non-space character, an unclosed construct or the end comes first. For "<?xml
// …?>\r\n<w:document>" it returns the offset just past the "\r\n".
size_t rootElementStart(std::string_view s) {
    size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < s.size()) {
        if (isXmlSpace(s[i])) {
            ++i;
            continue;
        }
        if (s[i] != '<') {
            return std::string_view::npos;
        }
        const std::string_view rest = s.substr(i);
        size_t close = std::string_view::npos;
        if (rest.starts_with("<?")) {
            // The search starts past the opener, so the opener's own '?' cannot count as the
            // close.
            close = s.find("?>", i + 2);
            close = close == std::string_view::npos ? close : close + 2;
        } else if (rest.starts_with("<!--")) {
            close = s.find("-->", i + 4);
            close = close == std::string_view::npos ? close : close + 3;
        } else if (rest.starts_with("<!")) {
            // A doctype may hold an internal subset in brackets whose declarations contain '>', so
            // only a '>' outside brackets closes it.
            int depth = 0;
            for (size_t j = i + 2; j < s.size(); ++j) {
                if (s[j] == '[') {
                    ++depth;
                } else if (s[j] == ']') {
                    --depth;
                } else if (s[j] == '>' && depth <= 0) {
                    close = j + 1;
                    break;
                }
            }
        } else {
            return i;
        }
        if (close == std::string_view::npos) {
            return std::string_view::npos;
        }
        i = close;
    }
    return std::string_view::npos;
}

// Returns an empty string when the tree is fine, otherwise a reason worded to follow the part's
// name. It first checks the top-level nodes (no doctype, one element, no text other than space),
// then the nesting depth.
std::string xmlShapeFault(const pugi::xml_document& document) {
    int roots = 0;
    for (pugi::xml_node n = document.first_child(); n; n = n.next_sibling()) {
        switch (n.type()) {
        case pugi::node_doctype:
            return "holds a document type declaration, which Word does not accept in a document";
        case pugi::node_element:
            if (++roots > 1) {
                return "is not well-formed XML (it has more than one root element)";
            }
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!allSpace(n.value())) {
                return "is not well-formed XML (it has text outside its root element)";
            }
            break;
        default:
            break;
        }
    }
    if (roots == 0) {
        return "holds no XML element";
    }
    const pugi::xml_node root = document.document_element();
    std::size_t depth = 1;
    // Walks the tree in document order without recursion, so nesting alone cannot exhaust the call
    // stack. The root counts as depth 1, so a root holding one child element reaches depth 2.
    for (pugi::xml_node n = root; n;) {
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            if (++depth > maxXmlDepth) {
                return "nests its elements more than " + std::to_string(maxXmlDepth) +
                       " levels deep, which no real document does";
            }
            continue;
        }
        // Climbs until a node with a next sibling is found, lowering the depth once per level.
        // Getting back to the root ends the walk.
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == root) {
            break;
        }
        n = n.next_sibling();
    }
    return {};
}

std::unique_ptr<XmlPart> XmlPart::parse(std::string_view bytes, const std::string& packagePath,
                                        std::string_view partName) {
    std::unique_ptr<XmlPart> part(new XmlPart());
    const pugi::xml_parse_result result =
        part->document_.load_buffer(bytes.data(), bytes.size(), xmlParseOptions);
    if (!result) {
        throw Error(packagePath, "the document is damaged: " + std::string(partName) +
                                     " is not well-formed XML (offset " +
                                     std::to_string(result.offset) + ": " + result.description() +
                                     ")");
    }
    if (const std::string fault = xmlShapeFault(part->document_); !fault.empty()) {
        throw Error(packagePath, "the document is damaged: " + std::string(partName) + " " + fault);
    }
    // The parser drops text after the root element without a word; the bytes still show it.
    if (result.encoding == pugi::encoding_utf8) {
        // Only UTF-8 is checked here, where comparing single bytes with '>' is sound. For
        // "<a/>x\n" the last non-space byte is 'x', so the part is rejected.
        size_t end = bytes.size();
        while (end > 0 && isXmlSpace(bytes[end - 1])) {
            --end;
        }
        if (end > 0 && bytes[end - 1] != '>') {
            throw Error(packagePath, "the document is damaged: " + std::string(partName) +
                                         " is not well-formed XML (it has text outside its root "
                                         "element)");
        }
    }
    part->encoding_ = result.encoding;
    // The mark is read from the raw bytes: the UTF-8 mark, then the UTF-16 little-endian and
    // big-endian marks.
    part->bom_ = bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
                 bytes.starts_with("\xFE\xFF");
    bool hasDeclaration = false;
    for (pugi::xml_node n = part->document_.first_child(); n; n = n.next_sibling()) {
        hasDeclaration = hasDeclaration || n.type() == pugi::node_declaration;
    }
    part->declaration_ = hasDeclaration;
    // Only UTF-8 input keeps its raw prolog and epilog, because those bytes are copied verbatim
    // into UTF-8 output. For "<?xml …?>\r\n<w:document/>\r\n" the prolog is everything before
    // "<w:document" and the epilog is the trailing "\r\n".
    const size_t start =
        result.encoding == pugi::encoding_utf8 ? rootElementStart(bytes) : std::string_view::npos;
    part->rawProlog_ = start != std::string_view::npos;
    if (part->rawProlog_) {
        part->prolog_.assign(bytes.substr(0, start));
        size_t end = bytes.size();
        while (end > start && isXmlSpace(bytes[end - 1])) {
            --end;
        }
        part->epilog_.assign(bytes.substr(end));
    }
    return part;
}

std::unique_ptr<XmlPart> XmlPart::fresh() {
    std::unique_ptr<XmlPart> part(new XmlPart());
    // A fresh part's prolog is the standard standalone UTF-8 declaration followed by CRLF.
    part->prolog_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    return part;
}

std::string XmlPart::serialize() const {
    std::string out;
    StringWriter writer(out);
    if (encoding_ == pugi::encoding_latin1) {
        // Latin-1 cannot hold what may have been typed (a euro sign, an emoji): the part is
        // written as UTF-8 and says so.
        for (pugi::xml_node n = document_.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_declaration) {
                out += "<?xml";
                for (pugi::xml_attribute a : n.attributes()) {
                    const std::string_view name = a.name();
                    // Each declaration attribute is written as it was except encoding, which
                    // becomes UTF-8, so version and standalone survive. Every other top-level node
                    // is printed raw in UTF-8.
                    out += " " + std::string(name) + "=\"" +
                           (name == "encoding" ? std::string("UTF-8") : std::string(a.value())) +
                           "\"";
                }
                out += "?>";
            } else {
                n.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
            }
        }
        return out;
    }
    if (!rawProlog_) {
        // Without a raw prolog, pugixml writes the whole document in its original encoding. It
        // adds a byte-order mark and a declaration only when the input had them.
        unsigned int flags = pugi::format_raw;
        if (bom_) {
            flags |= pugi::format_write_bom;
        }
        if (!declaration_) {
            flags |= pugi::format_no_declaration;
        }
        document_.save(writer, "", flags, encoding_);
        return out;
    }
    // Top-level nodes before the root are skipped, since the saved prolog bytes already hold them.
    // From the root on every node is printed, so anything after the root comes before the saved
    // trailing whitespace.
    out = prolog_;
    bool inRoot = false;
    for (pugi::xml_node n = document_.first_child(); n; n = n.next_sibling()) {
        inRoot = inRoot || n.type() == pugi::node_element;
        if (inRoot) {
            n.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        }
    }
    out += epilog_;
    return out;
}

} // namespace folioset::docx
