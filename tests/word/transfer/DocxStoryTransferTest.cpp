/*
 * Unit tests of the story transfer from makeDocxStoryTransfer, run on small packages built with
 * DocxBuilder. copy takes a story part of an opened source Package and returns clipboard content.
 * pasteInto empties the target's story, pastes at the paragraph left behind and saves. Each test
 * then reopens the target and checks the pasted XML, the parts and relationships it points at, and
 * the package as a whole. The cases cover relationship id clashes, shared media, charts and
 * diagrams with parts of their own, styles and lists, namespace prefixes, Strict namespaces, ids
 * that must stay unique, and sources that are refused.
 */
#include "word/transfer/DocxStoryTransfer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "PackageChecks.h"
#include "core/Error.h"
#include "docx/Package.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"

namespace {

namespace fs = std::filesystem;
using folioset::docx::Package;
namespace ns = folioset::docx::ns;
using namespace folioset::testing;

// Namespace declarations to splice into root start tags; each begins with a space so it can follow
// an element name or another declaration directly.
const std::string WNs = std::string(" xmlns:w=\"") + W + "\"";
const std::string RNs = std::string(" xmlns:r=\"") + R + "\"";
const std::string DrawingNs =
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
const std::string VmlNs = " xmlns:v=\"urn:schemas-microsoft-com:vml\""
                          " xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
const std::string W14Ns = " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"";
const std::string McNs =
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
// Every test copies from and pastes into the part of this name, and headerTarget resolves links
// through its relationships.
const std::string HeaderPart = "word/header1.xml";

// The two payloads share their first eight bytes and differ only after them, so comparing bytes
// tells which picture a part holds.
const std::string PngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "first picture";
const std::string OtherPngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "another picture";
const std::string SvgBytes = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";

// Builds one inline picture run. docPrId becomes the wp:docPr id, which several tests repeat to
// provoke clashes, and embed becomes the blip's r:embed relationship id. The caller must declare
// the w, r, wp, a and pic prefixes on the root.
std::string picture(const std::string& docPrId, const std::string& embed) {
    return "<w:r><w:drawing><wp:inline><wp:extent cx=\"9525\" cy=\"9525\"/><wp:docPr id=\"" +
           docPrId +
           "\" name=\"Picture\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
           "<pic:blipFill><a:blip r:embed=\"" +
           embed +
           "\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic></wp:inline>"
           "</w:drawing></w:r>";
}

// namespaces holds extra declarations; the w prefix is declared in every case.
std::string header(const std::string& namespaces, const std::string& content) {
    return "<w:hdr" + WNs + namespaces + ">" + content + "</w:hdr>";
}

// The word layer's state before Selection.Paste: the whole story deleted down to one empty
// paragraph, which is the insertion point.
pugi::xml_node emptyStory(Package& package, const std::string& part) {
    // editXml gives a tree that save writes back. Removing first_child until none is left clears
    // every kind of node, not only elements. The new paragraph's name is built from the root's
    // prefix and "p".
    pugi::xml_node root = package.editXml(part).document_element();
    while (root.first_child()) {
        root.remove_child(root.first_child());
    }
    return root.append_child(
        folioset::docx::qualify(folioset::docx::prefix(root.name()), "p").c_str());
}

class DocxStoryTransferTest : public ::testing::Test {
  protected:
    // The source Package lives only for this call, so the returned content must stand on its own;
    // IdenticalMediaIsStoredOnce pastes one such copy twice.
    std::shared_ptr<const folioset::word::ClipboardContent> copyHeader(const fs::path& source) {
        const Package package(source.string());
        return transfer->copy(package, HeaderPart);
    }

    // Opens the target afresh on each call and saves it, so a second call sees the result of the
    // first paste; part defaults to HeaderPart.
    void pasteInto(const fs::path& target, const folioset::word::ClipboardContent& content,
                   const std::string& part = HeaderPart) {
        Package package(target.string());
        const pugi::xml_node at = emptyStory(package, part);
        transfer->paste(package, part, at, content);
        package.save();
    }

    // Source and target written, the source's header copied and pasted into the target's.
    void transferHeader(const DocxBuilder& source, const DocxBuilder& target) {
        // The copy is made from the written file on disk, not from the builder.
        source.write(sourcePath);
        target.write(targetPath);
        pasteInto(targetPath, *copyHeader(sourcePath));
    }

    // The part that relationship `id` of the target's header points at.
    static std::string headerTarget(const Package& package, pugi::xml_node element,
                                    const folioset::docx::Namespace& ns,
                                    std::string_view attribute) {
        // Looks the attribute's value up among the header's relationships. The sentinel strings
        // put a missing or unresolvable link into the failure message instead of throwing.
        const auto& rels = package.relationships(HeaderPart);
        const auto r = rels.findById(folioset::docx::attribute(element, ns, attribute).value());
        if (!r) {
            return "(no relationship)";
        }
        // External relationships give their target as written; the others give the part name
        // resolved against the header.
        return r->external ? r->target : rels.resolve(*r).value_or("(outside)");
    }

    // Each of the three checks must return an empty list; the corpus test runs the same checks as
    // a before-and-after comparison.
    static void expectSoundPackage(const Package& package) {
        EXPECT_EQ(danglingRelationships(package), std::vector<std::string>{});
        EXPECT_EQ(untypedParts(package), std::vector<std::string>{});
        EXPECT_EQ(repeatedDrawingIds(package), std::vector<std::uint64_t>{});
    }

    // dir is declared before the paths because their initialisers call dir.path(), and members are
    // initialised in declaration order.
    TempDir dir;
    fs::path sourcePath = dir.path() / "source.docx";
    fs::path targetPath = dir.path() / "target.docx";
    // Each test builds a fresh transfer, so nothing copied in one test reaches another.
    std::shared_ptr<folioset::word::StoryTransfer> transfer =
        folioset::word::makeDocxStoryTransfer();
};

// The source header refers to rId5 three ways: a picture blip, the base blip of an SVG picture,
// and VML imagedata. It refers to rId6 from inside that blip's extension list and to rId7 from a
// hyperlink, and rId9 is unused. The target gives rId5, rId6 and rId7 other meanings.
TEST_F(DocxStoryTransferTest, PicturesHyperlinksAndVmlKeepPointingAtTheirTargets) {
    DocxBuilder source;
    source
        .header(header(
            RNs + DrawingNs + VmlNs +
                " xmlns:asvg=\"http://schemas.microsoft.com/office/drawing/2016/SVG/main\"",
            "<w:p><w:r><w:t xml:space=\"preserve\">Logo </w:t></w:r>" + picture("1", "rId5") +
                "<w:r><w:drawing><wp:inline><wp:docPr id=\"2\" name=\"Svg\"/><a:graphic>"
                "<a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rId5\"><a:extLst>"
                "<a:ext uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\"><asvg:svgBlip "
                "r:embed=\"rId6\"/></a:ext></a:extLst></a:blip></pic:blipFill></pic:pic>"
                "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"
                "<w:hyperlink r:id=\"rId7\"><w:r><w:t>example</w:t></w:r></w:hyperlink>"
                "<w:r><w:pict><v:shape id=\"s1\"><v:imagedata o:relid=\"rId5\" "
                "o:title=\"\"/></v:shape></w:pict></w:r></w:p>"))
        .headerRel("rId5", "image", "media/image1.png")
        .headerRel("rId6", "image", "media/image2.svg")
        .headerRel("rId7", "hyperlink", "https://example.com/a?b=1&amp;c=2", true)
        .headerRel("rId9", "image", "media/unused.png")
        .part("word/media/image1.png", PngBytes, "image/png", true)
        .part("word/media/image2.svg", SvgBytes, "image/svg+xml", true)
        .part("word/media/unused.png", OtherPngBytes, "image/png", true);

    // The target's header already uses the ids the source used, for other things.
    DocxBuilder target;
    target.body("<w:p><w:r><w:t>Body</w:t></w:r></w:p>")
        .headerRel("rId5", "image", "media/image1.png")
        .headerRel("rId6", "hyperlink", "https://other.example/", true)
        .headerRel("rId7", "image", "media/image1.png")
        .part("word/media/image1.png", OtherPngBytes, "image/png", true);
    transferHeader(source, target);

    const Package result(targetPath.string());
    const pugi::xml_node root = result.xml(HeaderPart).document_element();
    EXPECT_EQ(textOf(root), "Logo example");
    const auto blips = elementsNamed(root, ns::drawingMain, "blip");
    // Both blips come from the source's rId5, so both must resolve to one part holding the source
    // picture, not to the target's image1.png under the same id.
    ASSERT_EQ(blips.size(), 2U);
    const std::string picturePart = headerTarget(result, blips[0], ns::relationships, "embed");
    EXPECT_EQ(result.readBytes(picturePart), PngBytes);
    EXPECT_EQ(headerTarget(result, blips[1], ns::relationships, "embed"), picturePart);
    const auto svg = elementsNamed(root,
                                   {"http://schemas.microsoft.com/office/drawing/2016/SVG/main",
                                    "http://schemas.microsoft.com/office/drawing/2016/SVG/main"},
                                   "svgBlip");
    ASSERT_EQ(svg.size(), 1U);
    // The SVG link sits only inside a:extLst, so it must be followed there too, and the part it
    // reaches must keep its own content type.
    const std::string svgPart = headerTarget(result, svg[0], ns::relationships, "embed");
    EXPECT_EQ(result.readBytes(svgPart), SvgBytes);
    EXPECT_EQ(result.contentTypes().typeOf(svgPart), "image/svg+xml");
    const auto link = elementsNamed(root, ns::wordMl, "hyperlink");
    ASSERT_EQ(link.size(), 1U);
    // The source's relationship was given with "&amp;"; read back from the result it must hold the
    // plain "&".
    EXPECT_EQ(headerTarget(result, link[0], ns::relationships, "id"),
              "https://example.com/a?b=1&c=2");
    const auto vml = elementsNamed(root, ns::vml, "imagedata");
    ASSERT_EQ(vml.size(), 1U);
    // VML names its relationship with o:relid rather than an r attribute, and it must land on the
    // same picture part as the blips.
    EXPECT_EQ(headerTarget(result, vml[0], ns::office, "relid"), picturePart);

    // What the header did not use stays behind; the target's own picture is untouched.
    EXPECT_EQ(partsWithBytes(result, OtherPngBytes), 1);
    EXPECT_EQ(result.readBytes("word/media/image1.png"), OtherPngBytes);
    expectSoundPackage(result);
}

TEST_F(DocxStoryTransferTest, IdenticalMediaIsStoredOnce) {
    DocxBuilder source;
    source.header(header(RNs + DrawingNs, "<w:p>" + picture("1", "rId1") + "</w:p>"))
        .headerRel("rId1", "image", "media/image1.png")
        .part("word/media/image1.png", PngBytes, "image/png", true);
    // The target holds the same picture already, under another name, in its body.
    DocxBuilder target;
    target.body("<w:p>" + picture("1", "rIdBody") + "</w:p>")
        .bodyRel("rIdBody", "image", "media/logo7.png")
        .part("word/media/logo7.png", PngBytes, "image/png", true);
    source.write(sourcePath);
    target.write(targetPath);
    const auto clip = copyHeader(sourcePath);

    // The same clipboard content is pasted twice. Each paste empties the story first, so one blip
    // is left, and the media must not be stored again.
    pasteInto(targetPath, *clip);
    pasteInto(targetPath, *clip);

    const Package result(targetPath.string());
    // A single part with PngBytes means both pastes pointed at the body's logo7.png instead of
    // adding the header's image1.png.
    EXPECT_EQ(partsWithBytes(result, PngBytes), 1);
    // One header relationship after two pastes: the pastes leave no extra relationships behind.
    EXPECT_EQ(result.relationships(HeaderPart).list().size(), 1U);
    const auto blips =
        elementsNamed(result.xml(HeaderPart).document_element(), ns::drawingMain, "blip");
    ASSERT_EQ(blips.size(), 1U);
    EXPECT_EQ(headerTarget(result, blips[0], ns::relationships, "embed"), "word/media/logo7.png");
    expectSoundPackage(result);
}

// The chart part brings relationships of its own: rId1 to an embedded workbook and rId2 to a chart
// style of another relationship type. The target already has a different word/charts/chart1.xml.
TEST_F(DocxStoryTransferTest, ChartComesWithItsOwnParts) {
    const std::string chart =
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"" + RNs +
        "><c:chart/><c:externalData r:id=\"rId1\"/></c:chartSpace>";
    // The workbook is only compared as bytes below.
    const std::string workbook = "PK workbook bytes";
    const std::string chartStyle = "<cs:chartStyle "
                                   "xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/"
                                   "chartStyle\" id=\"201\"/>";
    DocxBuilder source;
    source
        .header(header(RNs + DrawingNs,
                       "<w:p><w:r><w:drawing><wp:inline><wp:docPr id=\"3\" name=\"Chart\"/>"
                       "<a:graphic><a:graphicData "
                       "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
                       "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                       "r:id=\"rId4\"/></a:graphicData></a:graphic></wp:inline></w:drawing>"
                       "</w:r></w:p>"))
        .headerRel("rId4", "chart", "charts/chart1.xml")
        .part("word/charts/chart1.xml", chart,
              "application/vnd.openxmlformats-officedocument.drawingml.chart+xml")
        .rels("word/charts/_rels/chart1.xml.rels",
              relsXml("<Relationship Id=\"rId1\" Type=\"" + std::string(RelType) +
                      "package\" Target=\"../embeddings/Microsoft_Excel_Worksheet.xlsx\"/>"
                      "<Relationship Id=\"rId2\" "
                      "Type=\"http://schemas.microsoft.com/office/2011/relationships/"
                      "chartStyle\" Target=\"style1.xml\"/>"))
        .part("word/embeddings/Microsoft_Excel_Worksheet.xlsx", workbook,
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true)
        .part("word/charts/style1.xml", chartStyle, "application/vnd.ms-office.chartstyle+xml");
    // The target has a chart of its own under the source's name.
    DocxBuilder target;
    target.part("word/charts/chart1.xml", "<other/>",
                "application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
    transferHeader(source, target);

    const Package result(targetPath.string());
    const auto charts =
        elementsNamed(result.xml(HeaderPart).document_element(), ns::chart, "chart");
    ASSERT_EQ(charts.size(), 1U);
    const std::string chartPart = headerTarget(result, charts[0], ns::relationships, "id");
    // The source's part name is taken in the target, so the chart must land under another name
    // with its bytes and content type intact. The target's own chart must be left as it was.
    EXPECT_NE(chartPart, "word/charts/chart1.xml");
    EXPECT_EQ(result.readBytes(chartPart), chart);
    EXPECT_EQ(result.contentTypes().typeOf(chartPart),
              "application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
    EXPECT_EQ(result.readBytes("word/charts/chart1.xml"), "<other/>");

    // The chart's XML is unchanged, so its relationships keep their ids.
    const auto& chartRels = result.relationships(chartPart);
    // The ids are looked up by their source values; resolving them against the new chart part must
    // reach copies of the workbook and the style.
    const auto data = chartRels.findById("rId1");
    const auto style = chartRels.findById("rId2");
    ASSERT_TRUE(data && style);
    EXPECT_EQ(result.readBytes(chartRels.resolve(*data).value()), workbook);
    EXPECT_EQ(result.readBytes(chartRels.resolve(*style).value()), chartStyle);
    expectSoundPackage(result);
}

TEST_F(DocxStoryTransferTest, SmartArtDataKeepsNamingItsDrawing) {
    // Four diagram links sit in dgm:relIds, but rId5 is named only by the unqualified relId
    // attribute inside the data part's extension.
    const std::string dgm = "http://schemas.openxmlformats.org/drawingml/2006/diagram";
    const std::string data =
        "<dgm:dataModel xmlns:dgm=\"" + dgm +
        "\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><dgm:extLst><a:ext "
        "uri=\"http://schemas.microsoft.com/office/drawing/2008/diagram\"><dsp:dataModelExt "
        "xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\" relId=\"rId5\" "
        "minVer=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"/></a:ext>"
        "</dgm:extLst></dgm:dataModel>";
    const std::string drawing = "<dsp:drawing "
                                "xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/"
                                "diagram\"/>";
    const std::string type = "application/vnd.openxmlformats-officedocument.drawingml.diagram";
    DocxBuilder source;
    source
        .header(header(RNs + DrawingNs,
                       "<w:p><w:r><w:drawing><wp:inline><wp:docPr id=\"1\" name=\"Diagram\"/>"
                       "<a:graphic><a:graphicData uri=\"" +
                           dgm + "\"><dgm:relIds xmlns:dgm=\"" + dgm +
                           "\" r:dm=\"rId1\" r:lo=\"rId2\" r:qs=\"rId3\" r:cs=\"rId4\"/>"
                           "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"))
        .rels("word/_rels/header1.xml.rels",
              relsXml("<Relationship Id=\"rId1\" Type=\"" + std::string(RelType) +
                      "diagramData\" Target=\"diagrams/data1.xml\"/><Relationship Id=\"rId2\" "
                      "Type=\"" +
                      RelType +
                      "diagramLayout\" Target=\"diagrams/layout1.xml\"/><Relationship "
                      "Id=\"rId3\" Type=\"" +
                      RelType +
                      "diagramQuickStyle\" Target=\"diagrams/quickStyle1.xml\"/><Relationship "
                      "Id=\"rId4\" Type=\"" +
                      RelType +
                      "diagramColors\" Target=\"diagrams/colors1.xml\"/><Relationship "
                      "Id=\"rId5\" "
                      "Type=\"http://schemas.microsoft.com/office/2007/relationships/"
                      "diagramDrawing\" Target=\"diagrams/drawing1.xml\"/>"))
        .part("word/diagrams/data1.xml", data, type + "Data+xml")
        .part("word/diagrams/layout1.xml", "<layout/>", type + "Layout+xml")
        .part("word/diagrams/quickStyle1.xml", "<quickStyle/>", type + "Style+xml")
        .part("word/diagrams/colors1.xml", "<colors/>", type + "Colors+xml")
        .part("word/diagrams/drawing1.xml", drawing,
              "application/vnd.ms-office.drawingml.diagramDrawing+xml");
    // The target's header already uses rId5 for an image, so the diagram drawing's relationship
    // clashes with an id the target uses.
    DocxBuilder target;
    target.headerRel("rId5", "image", "media/image1.png")
        .part("word/media/image1.png", PngBytes, "image/png", true);
    transferHeader(source, target);

    const Package result(targetPath.string());
    const auto relIds =
        elementsNamed(result.xml(HeaderPart).document_element(), {dgm, dgm}, "relIds");
    ASSERT_EQ(relIds.size(), 1U);
    const std::string dataPart = headerTarget(result, relIds[0], ns::relationships, "dm");
    const auto ext = elementsNamed(result.xml(dataPart).document_element(),
                                   {"http://schemas.microsoft.com/office/drawing/2008/diagram",
                                    "http://schemas.microsoft.com/office/drawing/2008/diagram"},
                                   "dataModelExt");
    ASSERT_EQ(ext.size(), 1U);
    const auto& rels = result.relationships(HeaderPart);
    // relId is read from the copied data part but looked up among the header's relationships, so
    // it must have followed whatever id the drawing relationship got in the header.
    const auto named = rels.findById(ext[0].attribute("relId").value());
    ASSERT_TRUE(named);
    EXPECT_EQ(result.readBytes(rels.resolve(*named).value()), drawing);
    expectSoundPackage(result);
}

// Two lists: numId 3 uses abstractNum 7, which carries an nsid, and numId 4 uses the bullet
// abstractNum 8.
const std::string SourceNumbering =
    "<w:numbering" + WNs +
    "><w:abstractNum w:abstractNumId=\"7\"><w:nsid w:val=\"1A2B3C4D\"/><w:lvl w:ilvl=\"0\">"
    "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
    "<w:abstractNum w:abstractNumId=\"8\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/>"
    "</w:lvl></w:abstractNum>"
    "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"7\"/></w:num>"
    "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"8\"/></w:num></w:numbering>";

const std::string StylesOpen = "<w:styles" + WNs + ">";

// Source styles reach the paste through chains. CompanyHeader is based on Heading1, which is based
// on Normal; it also links to CompanyHeaderChar and lists numId 3. Encabezado links to
// EncabezadoCar and lists numId 4. Strong is a default character style, and Unused is referred to
// by nothing.
TEST_F(DocxStoryTransferTest, StylesAreMatchedByNameAndBringTheirChains) {
    DocxBuilder source;
    source
        .header(header("", "<w:p><w:pPr><w:pStyle w:val=\"CompanyHeader\"/></w:pPr><w:r><w:rPr>"
                           "<w:rStyle w:val=\"Strong\"/></w:rPr><w:t>ACME</w:t></w:r></w:p>"
                           "<w:p><w:pPr><w:pStyle w:val=\"Encabezado\"/></w:pPr></w:p>"))
        .numbering(SourceNumbering)
        .styles(StylesOpen +
                "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
                "w:val=\"Normal\"/></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading "
                "1\"/><w:basedOn w:val=\"Normal\"/></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"CompanyHeader\"><w:name "
                "w:val=\"Company Header\"/><w:basedOn w:val=\"Heading1\"/><w:next "
                "w:val=\"Normal\"/><w:link w:val=\"CompanyHeaderChar\"/><w:pPr><w:numPr>"
                "<w:numId w:val=\"3\"/></w:numPr></w:pPr></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"Encabezado\"><w:name "
                "w:val=\"header\"/><w:link w:val=\"EncabezadoCar\"/><w:pPr><w:numPr>"
                "<w:numId w:val=\"4\"/></w:numPr></w:pPr></w:style>"
                "<w:style w:type=\"character\" w:styleId=\"EncabezadoCar\"><w:name "
                "w:val=\"Encabezado Car\"/><w:link w:val=\"Encabezado\"/></w:style>"
                "<w:style w:type=\"character\" w:styleId=\"CompanyHeaderChar\"><w:name "
                "w:val=\"Company Header Char\"/><w:link w:val=\"CompanyHeader\"/></w:style>"
                "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"Strong\"><w:name "
                "w:val=\"Strong\"/></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"Unused\"><w:name "
                "w:val=\"Unused\"/></w:style></w:styles>");
    // A French target: the same built-in styles under other ids, and an unrelated style that
    // happens to use the id of the one the target lacks.
    DocxBuilder target;
    target.styles(StylesOpen +
                  "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
                  "w:val=\"Normal\"/></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Titre1\"><w:name w:val=\"Heading "
                  "1\"/></w:style>"
                  "<w:style w:type=\"character\" w:styleId=\"lev\"><w:name "
                  "w:val=\"Strong\"/></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Kopfzeile\"><w:name "
                  "w:val=\"header\"/></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"CompanyHeader\"><w:name "
                  "w:val=\"Something Else\"/></w:style></w:styles>");
    transferHeader(source, target);

    const Package result(targetPath.string());
    const pugi::xml_node header = result.xml(HeaderPart).document_element();
    const pugi::xml_node styles = result.xml("word/styles.xml").document_element();
    std::map<std::string, pugi::xml_node> byName;
    // Indexes the result's styles by w:name. A repeated name is a failure, since matching by name
    // must not add a second style with a name the target already has.
    for (pugi::xml_node s : elementsNamed(styles, ns::wordMl, "style")) {
        const std::string name =
            folioset::docx::attribute(folioset::docx::child(s, ns::wordMl, "name"), ns::wordMl,
                                      "val")
                .value();
        EXPECT_EQ(byName.count(name), 0U) << "two styles named " << name;
        byName[name] = s;
    }
    // val reads the w:val of a named child and id reads the style's w:styleId, both as std::string
    // so that EXPECT_EQ compares their contents.
    const auto val = [](pugi::xml_node e, std::string_view child) {
        return std::string(folioset::docx::attribute(folioset::docx::child(e, ns::wordMl, child),
                                                     ns::wordMl, "val")
                               .value());
    };
    const auto id = [](pugi::xml_node s) {
        return std::string(folioset::docx::attribute(s, ns::wordMl, "styleId").value());
    };

    // Only the style the target lacks and its linked character style are added; Unused, referred
    // to by nothing, stays behind.
    ASSERT_EQ(byName.count("Company Header"), 1U);
    ASSERT_EQ(byName.count("Company Header Char"), 1U);
    EXPECT_EQ(byName.count("Unused"), 0U);
    const pugi::xml_node added = byName["Company Header"];
    // The target's CompanyHeader is a different style, so the added one needs a new id. Its
    // basedOn, next and the two links are rewritten to ids in the target.
    EXPECT_NE(id(added), "CompanyHeader");
    // The source's "heading 1" is expected to match the target's "Heading 1", whose id is Titre1.
    EXPECT_EQ(val(added, "basedOn"), "Titre1");
    EXPECT_EQ(val(added, "next"), "Normal");
    EXPECT_EQ(val(added, "link"), id(byName["Company Header Char"]));
    EXPECT_EQ(val(byName["Company Header Char"], "link"), id(added));
    // The target's styles win, chains and all, and its defaults stay its own.
    EXPECT_EQ(byName.count("Encabezado Car"), 0U);
    // The target's five styles plus the added pair make seven. Normal, Heading1, Strong,
    // Encabezado and EncabezadoCar are matched or dropped rather than added.
    EXPECT_EQ(elementsNamed(styles, ns::wordMl, "style").size(), 7U);
    // The source's w:default on Strong is not carried onto the target's matching style.
    EXPECT_TRUE(folioset::docx::attribute(byName["Strong"], ns::wordMl, "default").empty());

    const auto pStyle = elementsNamed(header, ns::wordMl, "pStyle");
    const auto rStyle = elementsNamed(header, ns::wordMl, "rStyle");
    ASSERT_EQ(pStyle.size(), 2U);
    ASSERT_EQ(rStyle.size(), 1U);
    // Header references follow the matches: CompanyHeader goes to its new id, Strong to lev, and
    // Encabezado to Kopfzeile, which shares its name "header".
    EXPECT_EQ(folioset::docx::attribute(pStyle[0], ns::wordMl, "val").value(), id(added));
    EXPECT_STREQ(folioset::docx::attribute(rStyle[0], ns::wordMl, "val").value(), "lev");
    EXPECT_STREQ(folioset::docx::attribute(pStyle[1], ns::wordMl, "val").value(), "Kopfzeile");

    // The added style's list came along; the list of the matched one did not.
    const pugi::xml_node numbering = result.xml(result.numberingPart().value()).document_element();
    // Only numId 3 is brought, through the added style; numId 4 belonged to Encabezado, which
    // matched a target style.
    const auto nums = elementsNamed(numbering, ns::wordMl, "num");
    ASSERT_EQ(nums.size(), 1U);
    EXPECT_EQ(elementsNamed(numbering, ns::wordMl, "abstractNum").size(), 1U);
    const auto styleNumIds = elementsNamed(added, ns::wordMl, "numId");
    ASSERT_EQ(styleNumIds.size(), 1U);
    // The added style's numPr must point at the one w:num the result holds.
    EXPECT_STREQ(folioset::docx::attribute(styleNumIds[0], ns::wordMl, "val").value(),
                 folioset::docx::attribute(nums[0], ns::wordMl, "numId").value());
}

struct NumberingCase {
    const char* name;
    // The target's numbering part, empty for none.
    std::string targetNumbering;
    // Ids the pasted definitions must get.
    std::string abstractNumId;
    std::string numId;
};

class NumberingTest : public DocxStoryTransferTest,
                      public ::testing::WithParamInterface<NumberingCase> {};

// The header lists three numIds: 3, defined in the source; 0, which must stay 0; and 42, which the
// source does not define.
TEST_P(NumberingTest, PastedListsGetDefinitionsOfTheirOwn) {
    DocxBuilder source;
    source
        .header(header("", "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"3\"/>"
                           "</w:numPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>"
                           "<w:p><w:pPr><w:numPr><w:numId w:val=\"0\"/></w:numPr></w:pPr></w:p>"
                           "<w:p><w:pPr><w:numPr><w:numId w:val=\"42\"/></w:numPr></w:pPr></w:p>"))
        .numbering(SourceNumbering);
    DocxBuilder target;
    if (!GetParam().targetNumbering.empty()) {
        target.numbering(GetParam().targetNumbering);
    }
    transferHeader(source, target);

    const Package result(targetPath.string());
    const auto numberingPart = result.numberingPart();
    // When the target has no numbering part of its own, it must gain one with the numbering
    // content type.
    ASSERT_TRUE(numberingPart);
    EXPECT_EQ(result.contentTypes().typeOf(*numberingPart),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
    const pugi::xml_node numbering = result.xml(*numberingPart).document_element();

    const auto numIds =
        elementsNamed(result.xml(HeaderPart).document_element(), ns::wordMl, "numId");
    ASSERT_EQ(numIds.size(), 3U);
    EXPECT_EQ(folioset::docx::attribute(numIds[0], ns::wordMl, "val").value(), GetParam().numId);
    EXPECT_STREQ(folioset::docx::attribute(numIds[1], ns::wordMl, "val").value(), "0");
    // A list the source did not define is not allowed to pick up one of the target's.
    EXPECT_STREQ(folioset::docx::attribute(numIds[2], ns::wordMl, "val").value(), "0");

    // Only the list in use came along: abstract definitions first, then the w:num entries.
    std::vector<std::string> order;
    pugi::xml_node pastedNum;
    // Records the local name of each child in order and picks the w:num whose numId the case
    // expects.
    for (pugi::xml_node c : numbering.children()) {
        order.push_back(std::string(folioset::docx::localName(c.name())));
        if (folioset::docx::attribute(c, ns::wordMl, "numId").value() == GetParam().numId) {
            pastedNum = c;
        }
    }
    ASSERT_TRUE(pastedNum);
    // The comparator ranks abstractNum before num and nothing else, so is_sorted fails only where
    // an abstractNum directly follows a num.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a == "abstractNum" && b == "num";
    }));
    EXPECT_EQ(folioset::docx::attribute(
                  folioset::docx::child(pastedNum, ns::wordMl, "abstractNumId"), ns::wordMl, "val")
                  .value(),
              GetParam().abstractNumId);
    // Exactly one abstractNum carries the expected id. It must have no text content and keep the
    // single nsid that abstractNum 7 had in the source.
    int pastedAbstracts = 0;
    for (pugi::xml_node a : elementsNamed(numbering, ns::wordMl, "abstractNum")) {
        if (folioset::docx::attribute(a, ns::wordMl, "abstractNumId").value() ==
            GetParam().abstractNumId) {
            ++pastedAbstracts;
            EXPECT_EQ(textOf(a), "");
            EXPECT_EQ(elementsNamed(a, ns::wordMl, "nsid").size(), 1U);
        }
    }
    EXPECT_EQ(pastedAbstracts, 1);
    expectSoundPackage(result);
}

// With no target numbering, the pasted list expects abstractNum 0 and num 1. The second target
// already uses abstractNums 0 and 7 and nums 1 and 3, which clash with the source's 7 and 3. Its
// expected ids are one past its highest, 8 and 4, and its numIdMacAtCleanup of 2 does not change
// that.
INSTANTIATE_TEST_SUITE_P(
    Targets, NumberingTest,
    ::testing::Values(
        NumberingCase{"WithoutNumbering", "", "0", "1"},
        NumberingCase{"WithNumbering",
                      "<w:numbering" + WNs +
                          "><w:abstractNum w:abstractNumId=\"0\"/><w:abstractNum "
                          "w:abstractNumId=\"7\"/><w:num w:numId=\"1\"><w:abstractNumId "
                          "w:val=\"0\"/></w:num><w:num w:numId=\"3\"><w:abstractNumId "
                          "w:val=\"7\"/></w:num><w:numIdMacAtCleanup w:val=\"2\"/></w:numbering>",
                      "8", "4"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DocxStoryTransferTest, PictureBulletsBringTheirImages) {
    // Builds a numbering part with one picture bullet of id bulletId, whose VML imagedata names
    // relId, and one list whose level points at that bullet.
    const auto numbering = [&](const std::string& bulletId, const std::string& relId) {
        return "<w:numbering" + WNs + RNs + VmlNs + "><w:numPicBullet w:numPicBulletId=\"" +
               bulletId + "\"><w:pict><v:shape id=\"b\"><v:imagedata r:id=\"" + relId +
               "\"/></v:shape></w:pict></w:numPicBullet><w:abstractNum w:abstractNumId=\"0\">"
               "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlPicBulletId w:val=\"" +
               bulletId +
               "\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/>"
               "</w:num></w:numbering>";
    };
    const auto numberingRels = [](const std::string& relId, const std::string& target) {
        return relsXml("<Relationship Id=\"" + relId + "\" Type=\"" + std::string(RelType) +
                       "image\" Target=\"" + target + "\"/>");
    };
    DocxBuilder source;
    source
        .header(header("", "<w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r>"
                           "<w:t>item</w:t></w:r></w:p>"))
        .numbering(numbering("0", "rId7"))
        .rels("word/_rels/numbering.xml.rels", numberingRels("rId7", "media/bullet.png"))
        .part("word/media/bullet.png", PngBytes, "image/png", true);
    // Source and target both use bullet id 0, abstractNum 0 and num 1, but with different images
    // and relationship ids.
    DocxBuilder target;
    target.numbering(numbering("0", "rId1"))
        .rels("word/_rels/numbering.xml.rels", numberingRels("rId1", "media/own.png"))
        .part("word/media/own.png", OtherPngBytes, "image/png", true);
    transferHeader(source, target);

    const Package result(targetPath.string());
    const pugi::xml_node root = result.xml("word/numbering.xml").document_element();
    const auto bullets = elementsNamed(root, ns::wordMl, "numPicBullet");
    ASSERT_EQ(bullets.size(), 2U);
    // The pasted bullet comes after the target's own and, since 0 is taken, is expected to get id
    // 1; the second lvlPicBulletId must follow it.
    const pugi::xml_node pasted = bullets[1];
    const std::string bulletId =
        folioset::docx::attribute(pasted, ns::wordMl, "numPicBulletId").value();
    EXPECT_EQ(bulletId, "1");
    const auto levels = elementsNamed(root, ns::wordMl, "lvlPicBulletId");
    ASSERT_EQ(levels.size(), 2U);
    EXPECT_EQ(folioset::docx::attribute(levels[1], ns::wordMl, "val").value(), bulletId);
    const auto image = elementsNamed(pasted, ns::vml, "imagedata");
    ASSERT_EQ(image.size(), 1U);
    // The bullet image's link is looked up among numbering.xml's relationships, not the header's,
    // and must reach the source picture's bytes.
    const auto& rels = result.relationships("word/numbering.xml");
    const auto r =
        rels.findById(folioset::docx::attribute(image[0], ns::relationships, "id").value());
    ASSERT_TRUE(r);
    EXPECT_EQ(result.readBytes(rels.resolve(*r).value()), PngBytes);
    expectSoundPackage(result);
}

TEST_F(DocxStoryTransferTest, PrefixesFollowTheTargetsDeclarations) {
    // The source binds WordprocessingML to the default namespace and the relationships to
    // "ns1"; the target binds "wps" to something else and knows nothing of w14.
    const std::string wps = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
    // The source root is an unprefixed hdr in the default namespace. Its mc:Ignorable lists w14
    // and wp14, and the Choice requires the wps prefix.
    DocxBuilder source;
    source
        .header("<hdr xmlns=\"" + std::string(W) + "\" xmlns:ns1=\"" + R + "\"" + McNs + W14Ns +
                " xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/"
                "wordprocessingDrawing\" xmlns:wps=\"" +
                wps +
                "\" mc:Ignorable=\"w14 wp14\"><p w14:paraId=\"0A0B0C0D\"><r><mc:AlternateContent>"
                "<mc:Choice Requires=\"wps\"><wps:wsp/></mc:Choice><mc:Fallback><t>fallback</t>"
                "</mc:Fallback></mc:AlternateContent></r><hyperlink ns1:id=\"rId1\"><r><t "
                "xml:space=\"preserve\"> link </t></r></hyperlink></p></hdr>")
        .headerRel("rId1", "hyperlink", "https://example.com/", true);
    DocxBuilder target;
    // The target's header root binds wps to an unrelated namespace.
    target.header("<w:hdr" + WNs + RNs + " xmlns:wps=\"urn:example:other\"><w:p/></w:hdr>");
    transferHeader(source, target);

    const Package result(targetPath.string());
    const pugi::xml_node root = result.xml(HeaderPart).document_element();
    // The target's wps binding is kept and the source's wps namespace is declared under wps1, so
    // names and Requires in the pasted content must switch to wps1.
    EXPECT_STREQ(root.attribute("xmlns:wps").value(), "urn:example:other");
    EXPECT_STREQ(root.attribute("xmlns:wps1").value(), wps.c_str());
    EXPECT_STREQ(root.attribute("xmlns:w14").value(),
                 "http://schemas.microsoft.com/office/word/2010/wordml");
    // Only w14 stays listed in mc:Ignorable; nothing pasted uses a wp14 name.
    EXPECT_STREQ(root.attribute("mc:Ignorable").value(), "w14");

    const pugi::xml_node p = root.first_child();
    // The unprefixed source names come out under the target's w prefix.
    EXPECT_STREQ(p.name(), "w:p");
    EXPECT_TRUE(p.attribute("w14:paraId"));
    const pugi::xml_node choice = p.first_child().first_child().first_child();
    EXPECT_STREQ(choice.name(), "mc:Choice");
    // Requires holds a prefix inside an attribute value, so it must be rewritten along with the
    // element names.
    EXPECT_STREQ(choice.attribute("Requires").value(), "wps1");
    EXPECT_STREQ(choice.first_child().name(), "wps1:wsp");
    const pugi::xml_node link = p.child("w:hyperlink");
    ASSERT_TRUE(link);
    EXPECT_EQ(headerTarget(result, link, ns::relationships, "id"), "https://example.com/");
    // The expected text takes in the Fallback's text and the hyperlink's, with the spaces that
    // xml:space keeps.
    EXPECT_EQ(textOf(root), "fallback link ");
    EXPECT_STREQ(link.child("w:r").child("w:t").attribute("xml:space").value(), "preserve");
}

TEST_F(DocxStoryTransferTest, StrictContentIsWrittenInTheTargetsFlavour) {
    // Strict namespace and relationship URIs; the result must hold transitional ones in their
    // place.
    const std::string strictW = "http://purl.oclc.org/ooxml/wordprocessingml/main";
    const std::string strictR = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    DocxBuilder source;
    source
        .header("<w:hdr xmlns:w=\"" + strictW + "\" xmlns:r=\"" + strictR +
                "\" xmlns:wp=\"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing\" "
                "xmlns:a=\"http://purl.oclc.org/ooxml/drawingml/main\" "
                "xmlns:pic=\"http://purl.oclc.org/ooxml/drawingml/picture\"><w:p><w:r><w:t>Strict"
                "</w:t></w:r>" +
                picture("1", "rId1") +
                "<w:r><w:drawing><wp:inline><wp:docPr id=\"2\" name=\"Chart\"/><a:graphic>"
                "<a:graphicData><c:chart xmlns:c=\"http://purl.oclc.org/ooxml/drawingml/chart\" "
                "r:id=\"rId2\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"
                "</w:p></w:hdr>")
        .rels("word/_rels/header1.xml.rels",
              relsXml("<Relationship Id=\"rId1\" "
                      "Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/image\" "
                      "Target=\"media/image1.png\"/><Relationship Id=\"rId2\" "
                      "Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/chart\" "
                      "Target=\"charts/chart1.xml\"/>"))
        .part("word/charts/chart1.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<c:chartSpace "
              "xmlns:c=\"http://purl.oclc.org/ooxml/drawingml/chart\" xmlns:r=\"" +
                  strictR + "\"><c:externalData r:id=\"rId1\"/></c:chartSpace>",
              "application/vnd.openxmlformats-officedocument.drawingml.chart+xml")
        .rels("word/charts/_rels/chart1.xml.rels",
              relsXml("<Relationship Id=\"rId1\" "
                      "Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/package\" "
                      "Target=\"../embeddings/book.xlsx\"/>"))
        .part("word/embeddings/book.xlsx", "PK workbook",
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true)
        .part("word/media/image1.png", PngBytes, "image/png", true);
    DocxBuilder target;
    transferHeader(source, target);

    const Package result(targetPath.string());
    const pugi::xml_node root = result.xml(HeaderPart).document_element();
    // No declaration on the pasted root may keep a Strict namespace URI.
    for (pugi::xml_attribute a : root.attributes()) {
        EXPECT_EQ(std::string(a.value()).find("purl.oclc.org"), std::string::npos) << a.name();
    }
    EXPECT_EQ(textOf(root), "Strict");
    const auto blips = elementsNamed(root, ns::drawingMain, "blip");
    ASSERT_EQ(blips.size(), 1U);
    const auto r =
        result.relationships(HeaderPart)
            .findById(folioset::docx::attribute(blips[0], ns::relationships, "embed").value());
    ASSERT_TRUE(r);
    // The relationship type must come out under the RelType base, not the Strict one.
    EXPECT_EQ(r->type, std::string(RelType) + "image");

    // Parts that come along are rewritten too, relationships included.
    const auto charts = elementsNamed(root, ns::chart, "chart");
    ASSERT_EQ(charts.size(), 1U);
    const std::string chartPart = headerTarget(result, charts[0], ns::relationships, "id");
    // The chart part is checked as raw bytes: no Strict URI may be left, and the transitional
    // chart namespace must be present.
    const std::string chartXml = result.readBytes(chartPart);
    EXPECT_EQ(chartXml.find("purl.oclc.org"), std::string::npos) << chartXml;
    EXPECT_NE(chartXml.find("http://schemas.openxmlformats.org/drawingml/2006/chart"),
              std::string::npos);
    // Relationships of parts brought along are converted too, and rId1 keeps its id.
    const auto data = result.relationships(chartPart).findById("rId1");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->type, std::string(RelType) + "package");
    expectSoundPackage(result);
}

TEST_F(DocxStoryTransferTest, RelationshipsTheSourceLacksAreNotCarriedOver) {
    DocxBuilder source;
    // rIdMissing has no relationship in the source, and rIdNoPart has one to a media file that the
    // source package does not contain.
    source
        .header(header(RNs + DrawingNs,
                       "<w:p>" + picture("1", "rIdMissing") + picture("2", "rIdNoPart") + "</w:p>"))
        .headerRel("rIdNoPart", "image", "media/gone.png");
    // The target's header has relationships under those very ids.
    DocxBuilder target;
    target.headerRel("rIdMissing", "image", "media/image1.png")
        .headerRel("rIdNoPart", "image", "media/image1.png")
        .part("word/media/image1.png", PngBytes, "image/png", true);
    transferHeader(source, target);

    const Package result(targetPath.string());
    const pugi::xml_node root = result.xml(HeaderPart).document_element();
    const auto blips = elementsNamed(root, ns::drawingMain, "blip");
    ASSERT_EQ(blips.size(), 2U);
    // Neither blip may pick up the target's relationship of the same id, so both r:embed values
    // must be empty.
    for (pugi::xml_node blip : blips) {
        EXPECT_TRUE(folioset::docx::attribute(blip, ns::relationships, "embed").empty());
    }
    // The count stays at the target's own two, so no relationship was added for either picture.
    EXPECT_EQ(result.relationships(HeaderPart).list().size(), 2U);
    expectSoundPackage(result);
}

TEST_F(DocxStoryTransferTest, EmptyStoryLeavesOneEmptyParagraph) {
    DocxBuilder source;
    // The source story has no paragraphs at all.
    source.header(header("", ""));
    DocxBuilder target;
    target.header(header("", "<w:p><w:r><w:t>old</w:t></w:r></w:p>"));
    transferHeader(source, target);

    const Package result(targetPath.string());
    const pugi::xml_node root = result.xml(HeaderPart).document_element();
    // What is left is the single empty paragraph that emptyStory made; the target's "old"
    // paragraph is gone.
    ASSERT_TRUE(root.first_child());
    EXPECT_STREQ(root.first_child().name(), "w:p");
    EXPECT_FALSE(root.first_child().first_child());
    EXPECT_FALSE(root.first_child().next_sibling());
}

TEST_F(DocxStoryTransferTest, DrawingBookmarkAndParagraphIdsStayUnique) {
    // The source repeats paraId 12345678 and textId 77777777 on both paragraphs and gives two
    // pictures docPr id 1. The target body already uses paraId 12345678, bookmark id 0 and docPr
    // id 1.
    const std::string paragraph =
        "<w:p w14:paraId=\"12345678\" w14:textId=\"77777777\"><w:bookmarkStart w:id=\"0\" "
        "w:name=\"mark\"/><w:r><w:t>x</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>";
    DocxBuilder source;
    source
        .header(header(RNs + DrawingNs + W14Ns,
                       paragraph + "<w:p w14:paraId=\"12345678\" w14:textId=\"77777777\">" +
                           picture("1", "rId1") + picture("1", "rId1") + "</w:p>"))
        .headerRel("rId1", "image", "media/image1.png")
        .part("word/media/image1.png", PngBytes, "image/png", true);
    DocxBuilder target;
    target
        .body("<w:p xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
              "w14:paraId=\"12345678\"><w:bookmarkStart w:id=\"0\" w:name=\"body\"/>"
              "<w:bookmarkEnd w:id=\"0\"/></w:p><w:p>" +
              picture("1", "rIdBody") + "</w:p>")
        .bodyRel("rIdBody", "image", "media/body.png")
        .part("word/media/body.png", OtherPngBytes, "image/png", true);
    transferHeader(source, target);

    const Package result(targetPath.string());
    expectSoundPackage(result);
    const pugi::xml_node root = result.xml(HeaderPart).document_element();
    const auto starts = elementsNamed(root, ns::wordMl, "bookmarkStart");
    const auto ends = elementsNamed(root, ns::wordMl, "bookmarkEnd");
    ASSERT_EQ(starts.size(), 1U);
    ASSERT_EQ(ends.size(), 1U);
    // Bookmark id 0 is taken by the target body, so the pasted pair needs a new id, the same at
    // start and end.
    EXPECT_STRNE(folioset::docx::attribute(starts[0], ns::wordMl, "id").value(), "0");
    EXPECT_STREQ(folioset::docx::attribute(starts[0], ns::wordMl, "id").value(),
                 folioset::docx::attribute(ends[0], ns::wordMl, "id").value());

    // The set starts with the body's paraId, so every pasted paraId and textId must differ from it
    // and from each other. Each value must also be eight hex digits below 0x80000000.
    std::set<std::string> ids{"12345678"};
    for (pugi::xml_node p : elementsNamed(root, ns::wordMl, "p")) {
        for (const char* name : {"paraId", "textId"}) {
            const std::string value = folioset::docx::attribute(p, ns::word2010, name).value();
            EXPECT_EQ(value.size(), 8U);
            EXPECT_LT(std::stoul(value, nullptr, 16), 0x80000000UL);
            EXPECT_TRUE(ids.insert(value).second) << name << " " << value << " repeats";
        }
    }
}

TEST_F(DocxStoryTransferTest, CopyLeavesTheSourceAsItWas) {
    DocxBuilder source;
    source.header(header(RNs + DrawingNs, "<w:p>" + picture("1", "rId1") + "</w:p>"))
        .headerRel("rId1", "image", "media/image1.png")
        .part("word/media/image1.png", PngBytes, "image/png", true);
    source.write(sourcePath);
    const std::string before = readFile(sourcePath);
    const auto time = fs::last_write_time(sourcePath);

    // Checked while the Package is still open: it must not count as modified, and the file's bytes
    // and write time must match those read before.
    const Package package(sourcePath.string());
    const auto clip = transfer->copy(package, HeaderPart);
    EXPECT_FALSE(package.modified());
    EXPECT_EQ(readFile(sourcePath), before);
    EXPECT_EQ(fs::last_write_time(sourcePath), time);
}

// Wraps one paragraph reading "Deep" in depth levels of w:sdt/w:sdtContent, so nesting grows by
// two elements per level. 10000 gives 20000 levels of controls and 400 gives 800, with w:p, w:r
// and w:t below them.
std::string nestedControls(int depth) {
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
        open += "<w:sdt><w:sdtContent>";
        close += "</w:sdtContent></w:sdt>";
    }
    return open + "<w:p><w:r><w:t>Deep</w:t></w:r></w:p>" + close;
}

// Nesting deep enough to exhaust a recursive walk is refused at the source; nesting short of the
// limit still comes through whole (each level of the copy's walks is bounded by the limit).
TEST_F(DocxStoryTransferTest, DeepNestingIsRefusedPastTheLimitAndCopiedBelowIt) {
    DocxBuilder source;
    source.header(header(RNs, nestedControls(10000)));
    source.write(sourcePath);
    // FAIL returns from the test, so the second half runs only after copy has refused the deep
    // source.
    try {
        copyHeader(sourcePath);
        FAIL() << "no error";
    } catch (const folioset::Error& e) {
        EXPECT_EQ(e.path(), sourcePath.string());
        // The error must name the source file as its path and give the limit in its reason.
        EXPECT_NE(e.reason().find("more than 1000 levels deep"), std::string::npos) << e.reason();
    }
    // The header is rebuilt at depth 400, and transferHeader writes both files again, so the
    // source on disk is replaced before the second copy.
    source.header(header(RNs, nestedControls(400)));
    DocxBuilder target;
    transferHeader(source, target);
    const Package result(targetPath.string());
    EXPECT_EQ(textOf(result.xml(HeaderPart).document_element()), "Deep");
}

// A named story body that copy must refuse.
struct DamagedStoryRow {
    std::string name;
    std::string content;
};

// gtest prints parameters through PrintTo, so failure messages show the row's name rather than its
// raw XML.
void PrintTo(const DamagedStoryRow& row, std::ostream* out) {
    *out << row.name;
}

class DamagedSourceStory : public DocxStoryTransferTest,
                           public ::testing::WithParamInterface<DamagedStoryRow> {};

// XML that the parser lets through but namespaces forbid is refused before anything is pasted:
// carried over, it would make the target unreadable too.
TEST_P(DamagedSourceStory, IsRefusedWithTheSourcesPath) {
    DocxBuilder source;
    // header adds only the r declaration beside w, so no other prefix is declared on the root.
    source.header(header(RNs, GetParam().content));
    source.write(sourcePath);
    const Package package(sourcePath.string());
    try {
        transfer->copy(package, HeaderPart);
        FAIL() << "no error";
    } catch (const folioset::Error& e) {
        EXPECT_EQ(e.path(), sourcePath.string());
        // The reason must name the story part, not only the file.
        EXPECT_NE(e.reason().find("word/header1.xml is not well-formed XML"), std::string::npos)
            << e.reason();
    }
}

// In SameExpandedNameTwice, x is bound to the w namespace, so w:val and x:val are one attribute by
// expanded name. The last two rows use w14, which the root does not declare.
INSTANTIATE_TEST_SUITE_P(
    Namespaces, DamagedSourceStory,
    ::testing::Values(
        DamagedStoryRow{"AttributeTwice",
                        "<w:p><w:pPr><w:jc w:val=\"left\" w:val=\"right\"/></w:pPr></w:p>"},
        DamagedStoryRow{"SameExpandedNameTwice",
                        "<w:p xmlns:x=\"" + std::string(W) +
                            "\"><w:pPr><w:jc w:val=\"left\" x:val=\"right\"/></w:pPr></w:p>"},
        DamagedStoryRow{"UndeclaredElementPrefix", "<w:p><w14:x/></w:p>"},
        DamagedStoryRow{"UndeclaredAttributePrefix", "<w:p><w:r w14:paraId=\"1\"/></w:p>"}),
    [](const ::testing::TestParamInfo<DamagedStoryRow>& row) { return row.param.name; });

// The source is a package built with no options; asking it for a story part it does not hold must
// raise an error naming both the file and the part.
TEST_F(DocxStoryTransferTest, AMissingStoryPartIsReportedWithTheSourcesPath) {
    DocxBuilder().write(sourcePath);
    const Package package(sourcePath.string());
    try {
        transfer->copy(package, "word/header9.xml");
        FAIL() << "no error";
    } catch (const folioset::Error& e) {
        EXPECT_EQ(e.path(), sourcePath.string());
        EXPECT_NE(e.reason().find("word/header9.xml"), std::string::npos);
    }
}

} // namespace
