#pragma once

// Namespaces of Office Open XML and the helpers that match elements and attributes by namespace
// URI. pugixml does not resolve namespaces, and producers bind any prefix they like (w:, ns0:,
// a default namespace), so nothing here ever compares a prefix.

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace folioset::docx {

// Transitional documents use the schemas.openxmlformats.org URIs, ISO Strict ones the
// purl.oclc.org URIs; both are the same vocabulary.
enum class Flavor { Transitional, Strict };

// One vocabulary under its Transitional and Strict URIs (the same string where Strict has none).
struct Namespace {
    std::string_view transitional;
    std::string_view strict;

    bool matches(std::string_view uri) const noexcept {
        return uri == transitional || uri == strict;
    }
    std::string_view uri(Flavor flavor) const noexcept {
        return flavor == Flavor::Strict ? strict : transitional;
    }
};

namespace ns {

inline constexpr Namespace wordMl{"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                                  "http://purl.oclc.org/ooxml/wordprocessingml/main"};
// The r: attributes (r:id, r:embed...) inside parts.
inline constexpr Namespace relationships{
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};
inline constexpr Namespace drawingMain{"http://schemas.openxmlformats.org/drawingml/2006/main",
                                       "http://purl.oclc.org/ooxml/drawingml/main"};
inline constexpr Namespace wordprocessingDrawing{
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
    "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing"};
inline constexpr Namespace picture{"http://schemas.openxmlformats.org/drawingml/2006/picture",
                                   "http://purl.oclc.org/ooxml/drawingml/picture"};
inline constexpr Namespace chart{"http://schemas.openxmlformats.org/drawingml/2006/chart",
                                 "http://purl.oclc.org/ooxml/drawingml/chart"};
inline constexpr Namespace math{"http://schemas.openxmlformats.org/officeDocument/2006/math",
                                "http://purl.oclc.org/ooxml/officeDocument/math"};
inline constexpr Namespace markupCompatibility{
    "http://schemas.openxmlformats.org/markup-compatibility/2006",
    "http://schemas.openxmlformats.org/markup-compatibility/2006"};
inline constexpr Namespace vml{"urn:schemas-microsoft-com:vml", "urn:schemas-microsoft-com:vml"};
inline constexpr Namespace office{"urn:schemas-microsoft-com:office:office",
                                  "urn:schemas-microsoft-com:office:office"};
inline constexpr Namespace word2010{"http://schemas.microsoft.com/office/word/2010/wordml",
                                    "http://schemas.microsoft.com/office/word/2010/wordml"};
// The package-level vocabularies (.rels files and [Content_Types].xml) have one form only.
inline constexpr Namespace packageRelationships{
    "http://schemas.openxmlformats.org/package/2006/relationships",
    "http://schemas.openxmlformats.org/package/2006/relationships"};
inline constexpr Namespace contentTypes{
    "http://schemas.openxmlformats.org/package/2006/content-types",
    "http://schemas.openxmlformats.org/package/2006/content-types"};
inline constexpr std::string_view xml = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view xmlns = "http://www.w3.org/2000/xmlns/";

// Relationship types are these bases followed by a name such as "header" or "officeDocument".
inline constexpr Namespace relationshipTypeBase{
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/"};

} // namespace ns

// The relationship type `name` ("header", "styles"...) in the given flavour.
std::string relationshipType(Flavor flavor, std::string_view name);

// True when `type` is relationship type `name` in either flavour.
bool isRelationshipType(std::string_view type, std::string_view name) noexcept;

// The part of a qualified name after the colon ("w:p" -> "p", "p" -> "p").
std::string_view localName(std::string_view qualifiedName) noexcept;

// The part of a qualified name before the colon, empty when there is none.
std::string_view prefix(std::string_view qualifiedName) noexcept;

// The URI that `prefix` (empty for the default namespace) is bound to at `node`, found on the
// node and its ancestors; nullopt when it is not bound.
std::optional<std::string_view> namespaceUriOfPrefix(pugi::xml_node node,
                                                     std::string_view prefix) noexcept;

// The namespace URI of an element, empty when it has none.
std::string_view namespaceUri(pugi::xml_node element) noexcept;

// The namespace URI of an attribute of `element`; an attribute without a prefix has none.
std::string_view namespaceUri(pugi::xml_node element, pugi::xml_attribute attribute) noexcept;

// True when `node` is an element `localName` in namespace `ns`, whatever its prefix.
bool isElement(pugi::xml_node node, const Namespace& ns, std::string_view localName) noexcept;

// The first child element `localName` in namespace `ns`, or an empty node.
pugi::xml_node child(pugi::xml_node parent, const Namespace& ns,
                     std::string_view localName) noexcept;

// The attribute `localName` in namespace `ns` of `element`, or an empty attribute.
pugi::xml_attribute attribute(pugi::xml_node element, const Namespace& ns,
                              std::string_view localName) noexcept;

// The prefix bound to one of `ns`'s URIs at `node` ("" for a default namespace); nullopt when
// neither URI is in scope.
std::optional<std::string> prefixFor(pugi::xml_node node, const Namespace& ns);

// The prefix bound exactly to `uri` at `node`; nullopt when it is not in scope.
std::optional<std::string> prefixForUri(pugi::xml_node node, std::string_view uri);

// What pugixml lets through but XML with namespaces forbids, in the element `subtree` or under
// it: a prefix that no declaration in scope binds, or an attribute written twice (under one
// name or one expanded name). Empty when there is none, else a few words on the first fault.
std::string namespaceFault(pugi::xml_node subtree);

// `prefix:localName`, or `localName` alone for the default namespace.
std::string qualify(std::string_view prefix, std::string_view localName);

// Makes `uri` usable on `root` and returns the prefix to write: the prefix already bound to it,
// else `preferredPrefix` declared on root (or a numbered variant when that one is taken).
std::string declarePrefix(pugi::xml_node root, std::string_view preferredPrefix,
                          std::string_view uri);

} // namespace folioset::docx
