/*
 * Reads and renames the relId of each diagram-drawing dataModelExt element in a SmartArt data
 * part's XML, mapping each id through the map it is given.
 */
#include "word/transfer/DiagramData.h"

#include "docx/Namespaces.h"
#include "word/transfer/WordMl.h"

namespace folioset::word::transfer {

namespace {

constexpr std::string_view drawingExtension =
    "http://schemas.microsoft.com/office/drawing/2008/diagram";

// The element is recognised under any prefix, but only in the diagram-drawing extension namespace.
bool isDataModelExt(pugi::xml_node e) {
    return docx::localName(e.name()) == "dataModelExt" && docx::namespaceUri(e) == drawingExtension;
}

} // namespace

bool isDiagramData(std::string_view contentType) {
    return contentType == "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml";
}

std::vector<std::string> ownerRelationshipIds(const std::string& bytes) {
    pugi::xml_document doc;
    std::vector<std::string> ids;
    // Bytes that do not parse give no ids rather than an error.
    if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default)) {
        return ids;
    }
    forEachElement(doc.document_element(), [&](pugi::xml_node e) {
        // relId is read as an unprefixed attribute.
        if (isDataModelExt(e) && e.attribute("relId")) {
            ids.emplace_back(e.attribute("relId").value());
        }
    });
    return ids;
}

void renameOwnerRelationshipIds(pugi::xml_document& part,
                                const std::map<std::string, std::string>& ids) {
    forEachElement(part.document_element(), [&](pugi::xml_node e) {
        pugi::xml_attribute relId = e.attribute("relId");
        if (!relId || !isDataModelExt(e)) {
            return;
        }
        if (const auto found = ids.find(relId.value()); found != ids.end()) {
            relId.set_value(found->second.c_str());
        } else {
            e.remove_attribute(relId);
        }
    });
}

} // namespace folioset::word::transfer
