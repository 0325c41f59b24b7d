// Pictures of a pasted story are copied from the source's file at the target's save, as they
// are stored there, instead of being held in memory: these tests hold that to the same results
// as a copy of the bytes, and to the source's file staying the version that was read.

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "PackageChecks.h"
#include "core/Error.h"
#include "docx/Namespaces.h"
#include "docx/Package.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/TestPackages.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace {

namespace fs = std::filesystem;
using folioset::docx::Package;
using namespace folioset::testing;

const std::string HeaderPart = "word/header1.xml";
const std::string PngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, 'p');
const std::string OtherPngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "another picture";

DocxBuilder withPicture(const std::string& bytes) {
    const std::string picture =
        "<w:r><w:drawing><wp:inline><wp:extent cx=\"9525\" cy=\"9525\"/><wp:docPr id=\"1\" "
        "name=\"Picture\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
        "<pic:blipFill><a:blip r:embed=\"rId1\"/></pic:blipFill></pic:pic></a:graphicData>"
        "</a:graphic></wp:inline></w:drawing></w:r>";
    DocxBuilder builder;
    builder
        .header(std::string("<w:hdr xmlns:w=\"") + W + "\" xmlns:r=\"" + R +
                "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                "wordprocessingDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/"
                "2006/main\" xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/"
                "picture\"><w:p>" +
                picture + "</w:p></w:hdr>")
        .headerRel("rId1", "image", "media/image1.png")
        .part("word/media/image1.png", bytes, "image/png", true);
    return builder;
}

class PastedMediaTest : public ::testing::Test {
  protected:
    std::shared_ptr<const folioset::word::ClipboardContent> copyHeader() {
        const Package source(sourcePath.string());
        return transfer->copy(source, HeaderPart);
    }

    // The target's header emptied and the content pasted, not saved yet.
    void paste(Package& target, const folioset::word::ClipboardContent& content) {
        pugi::xml_node root = target.editXml(HeaderPart).document_element();
        while (root.first_child()) {
            root.remove_child(root.first_child());
        }
        transfer->paste(target, HeaderPart, root.append_child("w:p"), content);
    }

    TempDir dir;
    fs::path sourcePath = dir.path() / "source.docx";
    fs::path targetPath = dir.path() / "target.docx";
    std::shared_ptr<folioset::word::StoryTransfer> transfer =
        folioset::word::makeDocxStoryTransfer();
};

// The source package is closed before the paste: its file stays open for the target's save,
// which takes the picture's compressed bytes as they are.
TEST_F(PastedMediaTest, PictureIsCopiedAsStoredAfterTheSourceIsClosed) {
    withPicture(PngBytes).write(sourcePath);
    DocxBuilder().write(targetPath);
    const auto clip = copyHeader();
    {
        Package target(targetPath.string());
        paste(target, *clip);
        target.save();
    }
    const Package result(targetPath.string());
    const auto blips = elementsNamed(result.xml(HeaderPart).document_element(),
                                     folioset::docx::ns::drawingMain, "blip");
    ASSERT_EQ(blips.size(), 1U);
    const auto rel =
        result.relationships(HeaderPart).findById(blips[0].attribute("r:embed").value());
    ASSERT_TRUE(rel);
    const std::string name = result.relationships(HeaderPart).resolve(*rel).value_or("");
    EXPECT_EQ(result.readBytes(name), PngBytes);
    EXPECT_EQ(result.contentTypes().typeOf(name), "image/png");
    const auto stored = rawEntries(sourcePath.string()).at("word/media/image1.png");
    const auto pasted = rawEntries(targetPath.string()).at(name);
    EXPECT_EQ(pasted.method, stored.method);
    EXPECT_TRUE(pasted.compressed == stored.compressed);
}

// Pasted twice before one save, the picture is stored once: the second paste finds the first's.
TEST_F(PastedMediaTest, APictureAlreadyPastedIsNotStoredAgain) {
    withPicture(PngBytes).write(sourcePath);
    DocxBuilder().write(targetPath);
    const auto clip = copyHeader();
    {
        Package target(targetPath.string());
        paste(target, *clip);
        paste(target, *clip);
        target.save();
    }
    EXPECT_EQ(partsWithBytes(Package(targetPath.string()), PngBytes), 1);
}

// A save over the source by rename leaves the version that was read open: the paste still
// gives what was copied.
TEST_F(PastedMediaTest, ASourceReplacedByRenameStillGivesWhatWasCopied) {
    withPicture(PngBytes).write(sourcePath);
    DocxBuilder().write(targetPath);
    const auto clip = copyHeader();
    const fs::path newer = dir.path() / "newer.docx";
    withPicture(OtherPngBytes).write(newer);
    fs::rename(newer, sourcePath);

    Package target(targetPath.string());
    paste(target, *clip);
    target.save();
    const Package result(targetPath.string());
    EXPECT_EQ(partsWithBytes(result, PngBytes), 1);
    EXPECT_EQ(partsWithBytes(result, OtherPngBytes), 0);
}

// Written in place, the source's file no longer holds the bytes that were copied: the target
// is left as it was and the message names the source.
TEST_F(PastedMediaTest, ASourceWrittenInPlaceBeforeTheSaveFailsIt) {
    withPicture(PngBytes).write(sourcePath);
    DocxBuilder().write(targetPath);
    const std::string targetBefore = readFile(targetPath);
    const auto clip = copyHeader();
    Package target(targetPath.string());
    paste(target, *clip);

    const fs::path newer = dir.path() / "newer.docx";
    withPicture(OtherPngBytes).write(newer);
    writeFile(sourcePath, readFile(newer));
    try {
        target.save();
        FAIL() << "saved";
    } catch (const folioset::Error& e) {
        EXPECT_EQ(e.path(), targetPath.string());
        EXPECT_NE(e.reason().find(sourcePath.string() + ", which its pasted header or footer "
                                                        "comes from, was changed during the run"),
                  std::string::npos)
            << e.reason();
    }
    EXPECT_EQ(readFile(targetPath), targetBefore);
    EXPECT_EQ(folderListing(dir.path()).size(), 3U);
}

// A damaged picture is found at the copy, where it is the source's fault, not at a target's save.
TEST_F(PastedMediaTest, ADamagedPictureIsRefusedAtTheCopyWithTheSourcesPath) {
    withPicture(PngBytes).write(sourcePath);
    lieAboutChecksum(sourcePath.string(), "word/media/image1.png");
    try {
        copyHeader();
        FAIL() << "copied";
    } catch (const folioset::Error& e) {
        EXPECT_EQ(e.path(), sourcePath.string());
        EXPECT_EQ(e.reason(), "the document is damaged: word/media/image1.png fails its checksum");
    }
}

} // namespace
