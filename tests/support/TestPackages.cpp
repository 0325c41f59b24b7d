#include "TestPackages.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <zip.h>

#include "docx/Package.h"

namespace folioset::testing {

namespace {

std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                         bool external) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + RelType + type + "\" Target=\"" + target +
           "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

} // namespace

std::string relsXml(const std::string& relationships) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           relationships + "</Relationships>";
}

DocxBuilder::DocxBuilder()
    : header_(std::string("<w:hdr xmlns:w=\"") + W + "\"><w:p/></w:hdr>"), body_("<w:p/>") {}

DocxBuilder& DocxBuilder::header(std::string xml) {
    header_ = std::move(xml);
    return *this;
}

DocxBuilder& DocxBuilder::headerRel(std::string id, std::string type, std::string target,
                                    bool external) {
    headerRels_.push_back(relationship(id, type, target, external));
    return *this;
}

DocxBuilder& DocxBuilder::body(std::string xml) {
    body_ = std::move(xml);
    return *this;
}

DocxBuilder& DocxBuilder::bodyRel(std::string id, std::string type, std::string target) {
    bodyRels_.push_back(relationship(id, type, target, false));
    return *this;
}

DocxBuilder& DocxBuilder::styles(std::string xml) {
    bodyRels_.push_back(relationship("rIdStyles", "styles", "styles.xml", false));
    return part("word/styles.xml", std::move(xml),
                "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
}

DocxBuilder& DocxBuilder::numbering(std::string xml) {
    bodyRels_.push_back(relationship("rIdNumbering", "numbering", "numbering.xml", false));
    return part("word/numbering.xml", std::move(xml),
                "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
}

DocxBuilder& DocxBuilder::part(std::string name, std::string bytes, std::string contentType,
                               bool byDefault) {
    if (byDefault) {
        defaults_[name.substr(name.rfind('.') + 1)] = contentType;
    } else {
        overrides_[name] = contentType;
    }
    parts_[std::move(name)] = std::move(bytes);
    return *this;
}

DocxBuilder& DocxBuilder::rels(std::string part, std::string xml) {
    parts_[std::move(part)] = std::move(xml);
    return *this;
}

void DocxBuilder::write(const std::filesystem::path& path) const {
    std::ostringstream types;
    types << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const auto& [extension, type] : defaults_) {
        types << "<Default Extension=\"" << extension << "\" ContentType=\"" << type << "\"/>";
    }
    types << "<Override PartName=\"/word/document.xml\" "
             "ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
             "<Override PartName=\"/word/header1.xml\" "
             "ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>";
    for (const auto& [name, type] : overrides_) {
        types << "<Override PartName=\"/" << name << "\" ContentType=\"" << type << "\"/>";
    }
    types << "</Types>";

    std::string bodyRels = relationship("rIdHeader", "header", "header1.xml", false);
    for (const std::string& r : bodyRels_) {
        bodyRels += r;
    }
    std::string headerRels;
    for (const std::string& r : headerRels_) {
        headerRels += r;
    }

    std::vector<std::pair<std::string, std::string>> entries{
        {"[Content_Types].xml", types.str()},
        {"_rels/.rels",
         relsXml(relationship("rId1", "officeDocument", "word/document.xml", false))},
        {"word/document.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<w:document xmlns:w=\"") +
             W + "\" xmlns:r=\"" + R +
             "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
             "wordprocessingDrawing\"><w:body>" +
             body_ +
             "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
             "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"},
        {"word/_rels/document.xml.rels", relsXml(bodyRels)},
        {"word/header1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + header_},
    };
    if (!headerRels.empty()) {
        entries.emplace_back("word/_rels/header1.xml.rels", relsXml(headerRels));
    }
    for (const auto& [name, bytes] : parts_) {
        entries.emplace_back(name, bytes);
    }
    writeZip(path, entries);
}

void writeZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create " + path.string());
    }
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (source == nullptr || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + name + " to " + path.string());
        }
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

namespace {

bool isRelsPart(const std::string& name) {
    return name.ends_with(".rels");
}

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
            if (r.external) {
                continue;
            }
            const auto target = rels.resolve(r);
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
        if (type.find("wordprocessingml") == std::string::npos || !type.ends_with("+xml")) {
            continue;
        }
        for (pugi::xml_node docPr : elementsNamed(package.xml(name).document_element(),
                                                  docx::ns::wordprocessingDrawing, "docPr")) {
            ids.insert(std::strtoull(docPr.attribute("id").value(), nullptr, 10));
        }
    }
    std::vector<std::uint64_t> repeated;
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
    const bool title = titlePg && titleVal != "0" && titleVal != "false" && titleVal != "off";
    const std::string reference = std::string(kind) + "Reference";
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
        text += t.text().get();
    }
    return text;
}

int pictureCount(pugi::xml_node node) {
    return static_cast<int>(elementsNamed(node, docx::ns::drawingMain, "blip").size() +
                            elementsNamed(node, docx::ns::vml, "imagedata").size());
}

int fieldCount(pugi::xml_node node) {
    int count = static_cast<int>(elementsNamed(node, docx::ns::wordMl, "fldSimple").size());
    for (pugi::xml_node c : elementsNamed(node, docx::ns::wordMl, "fldChar")) {
        if (std::string_view(docx::attribute(c, docx::ns::wordMl, "fldCharType").value()) ==
            "begin") {
            ++count;
        }
    }
    return count;
}

} // namespace folioset::testing
