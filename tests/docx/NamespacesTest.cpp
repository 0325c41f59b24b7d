/*
 * Checks the namespace helpers on pugixml trees. Elements and attributes are found by namespace
 * URI, whatever prefix or default declaration binds it. The Word namespace matches under both its
 * transitional and its Strict URI. Further tests cover prefix lookup when an inner element rebinds
 * a prefix, declarePrefix reusing a binding or declaring a free prefix, and relationship-type URIs
 * in both flavours.
 */
#include "support/TestNames.h"
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "docx/Namespaces.h"

namespace folioset::docx {
namespace {

// Parses a literal document and records a test failure if pugixml rejects it.
pugi::xml_document parse(const char* xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    return doc;
}

struct PrefixCase {
    const char* xml;
};

class ElementMatching : public ::testing::TestWithParam<PrefixCase> {};

// The same paragraph written with w:, ns0:, a default namespace and the Strict URI.
TEST_P(ElementMatching, FindsWordElementsWhateverThePrefix) {
    const pugi::xml_document doc = parse(GetParam().xml);
    const pugi::xml_node root = doc.document_element();
    // The root matches whether the Word URI is the transitional one or, as in the fourth row, the
    // Strict one.
    ASSERT_TRUE(isElement(root, ns::wordMl, "hdr"));
    const pugi::xml_node p = child(root, ns::wordMl, "p");
    ASSERT_TRUE(p);
    const pugi::xml_node r = child(p, ns::wordMl, "r");
    ASSERT_TRUE(r);
    // Matching needs the URI as well as the local name: r asked for under another namespace is not
    // found.
    EXPECT_FALSE(child(p, ns::drawingMain, "r"));
    // The 2010 attribute is found whether its prefix is w14 or x, and whether it is declared on
    // the root or on p itself.
    EXPECT_STREQ(attribute(p, ns::word2010, "paraId").value(), "1A2B");
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, ElementMatching,
    ::testing::Values(
        PrefixCase{"<w:hdr xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
                   "xmlns:w14='http://schemas.microsoft.com/office/word/2010/wordml'>"
                   "<w:p w14:paraId='1A2B'><w:r/></w:p></w:hdr>"},
        PrefixCase{"<ns0:hdr xmlns:ns0='http://schemas.openxmlformats.org/wordprocessingml/2006/"
                   "main' xmlns:x='http://schemas.microsoft.com/office/word/2010/wordml'>"
                   "<ns0:p x:paraId='1A2B'><ns0:r/></ns0:p></ns0:hdr>"},
        PrefixCase{"<hdr xmlns='http://schemas.openxmlformats.org/wordprocessingml/2006/main'>"
                   "<p xmlns:w14='http://schemas.microsoft.com/office/word/2010/wordml' "
                   "w14:paraId='1A2B'><r/></p></hdr>"},
        PrefixCase{"<w:hdr xmlns:w='http://purl.oclc.org/ooxml/wordprocessingml/main' "
                   "xmlns:w14='http://schemas.microsoft.com/office/word/2010/wordml'>"
                   "<w:p w14:paraId='1A2B'><w:r/></w:p></w:hdr>"}),
    testing::rowNameBy([](const PrefixCase& row) { return std::string(row.xml).substr(1, 8); }));

TEST(Namespaces, AnInnerDeclarationRebindsAPrefix) {
    const pugi::xml_document doc =
        parse("<w:a xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'>"
              "<w:b xmlns:w='urn:other'/></w:a>");
    const pugi::xml_node b = doc.document_element().first_child();
    // Lookup follows the nearest declaration, so the rebinding on b hides the outer w binding from
    // b.
    EXPECT_EQ(namespaceUri(b), "urn:other");
    EXPECT_FALSE(prefixFor(b, ns::wordMl).has_value());
    EXPECT_EQ(prefixFor(doc.document_element(), ns::wordMl), "w");
}

TEST(Namespaces, DeclarePrefixReusesABindingOrAddsOne) {
    pugi::xml_document doc =
        parse("<x:hdr xmlns:x='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
              "xmlns:r='urn:taken'/>");
    pugi::xml_node root = doc.document_element();
    // The root already binds x to the Word URI, so that prefix is returned instead of adding w.
    EXPECT_EQ(declarePrefix(root, "w", ns::wordMl.transitional), "x");
    const std::string r = declarePrefix(root, "r", ns::relationships.transitional);
    // r is already bound to another URI on the root, so a numbered variant is declared.
    EXPECT_EQ(r, "r1");
    EXPECT_EQ(namespaceUriOfPrefix(root, r), ns::relationships.transitional);
    // Asking again finds the r1 binding just added, so no second declaration is made.
    EXPECT_EQ(declarePrefix(root, "r", ns::relationships.transitional), "r1");
}

TEST(Namespaces, RelationshipTypesMatchInBothFlavours) {
    EXPECT_TRUE(isRelationshipType(
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header", "header"));
    EXPECT_TRUE(isRelationshipType("http://purl.oclc.org/ooxml/officeDocument/relationships/header",
                                   "header"));
    EXPECT_FALSE(isRelationshipType(
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/headerX", "header"));
    // Builds the URI from the Strict base and the type name.
    EXPECT_EQ(relationshipType(Flavor::Strict, "footer"),
              "http://purl.oclc.org/ooxml/officeDocument/relationships/footer");
}

} // namespace
} // namespace folioset::docx
