// No edit takes a file of the user's disk into a document: a picture that a document or a
// source only links to stays a link, or the document is refused with a sentence naming it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OfficeTestFiles.h"
#include "core/Error.h"
#include "engine/MixedApplication.h"
#include "headerfooter/Word1.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A real picture (LibreOffice drops bytes it cannot decode) whose bytes carry a text a test can
// find in whatever file they reach.
constexpr unsigned char kSecretPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd,
    0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x1b, 0x74, 0x45, 0x58, 0x74, 0x43, 0x6f, 0x6d, 0x6d,
    0x65, 0x6e, 0x74, 0x00, 0x46, 0x6f, 0x6c, 0x69, 0x6f, 0x73, 0x65, 0x74, 0x53, 0x65, 0x63,
    0x72, 0x65, 0x74, 0x42, 0x79, 0x74, 0x65, 0x73, 0xcf, 0xed, 0x21, 0x4b, 0x00, 0x00, 0x00,
    0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc1, 0x40,
    0xf2, 0xff, 0xff, 0xff, 0x00, 0x2f, 0xe1, 0x06, 0xfa, 0xf5, 0xb0, 0x1d, 0xd5, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
constexpr const char* kSecretText = "FoliosetSecretBytes";

// The fixtures name their linked file under this folder, padded to a fixed length so that a
// copy can name a real folder of the same length in place, whatever the format's encoding.
const std::string kPlaceholder = [] {
    std::string folder = "/FOLIOSET_LINK_TARGET";
    folder.resize(128, '_');
    return folder;
}();

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string utf16(const std::string& ascii) {
    std::string wide;
    for (const char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// True when the picture's bytes, as they are or written out in hexadecimal as RTF writes them,
// are in the file.
bool holdsTheSecret(const std::string& path) {
    const std::string bytes = readFile(path);
    std::string hex;
    for (const char c : std::string(kSecretText)) {
        static constexpr char kHex[] = "0123456789abcdef";
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 15];
    }
    return bytes.find(kSecretText) != std::string::npos || bytes.find(hex) != std::string::npos;
}

class OfficeLinksTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        factory_ = new engine::MixedApplicationFactory(word::makeDocxStoryTransfer());
    }
    static void TearDownTestSuite() { delete factory_; }

    void SetUp() override {
        // A folder whose path is as long as the placeholder, holding the linked picture.
        linkFolder_ = dir_.file("d");
        if ((kPlaceholder.size() - linkFolder_.size()) % 2 != 0) {
            linkFolder_ += 'd';
        }
        fs::create_directories(linkFolder_);
        while (linkFolder_.size() < kPlaceholder.size()) {
            linkFolder_ += "/.";
        }
        ASSERT_EQ(linkFolder_.size(), kPlaceholder.size());
        std::ofstream(linkFolder_ + "/secret.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(kSecretPng), sizeof kSecretPng);
    }

    // A copy of a fixture whose link names the real picture.
    std::string linkedCopy(const std::string& file, const std::string& name) {
        std::string bytes = readFile(testData(file));
        replaceAll(bytes, kPlaceholder, linkFolder_);
        replaceAll(bytes, utf16(kPlaceholder), utf16(linkFolder_));
        const std::string target = dir_.file(name);
        std::ofstream(target, std::ios::binary) << bytes;
        return target;
    }

    std::string copyOf(const std::string& file, const std::string& name) {
        return copyOfTestData(file, dir_.path(), name);
    }

    static engine::MixedApplicationFactory* factory_;
    NullMessageBox messageBox_;
    NoProcesses processes_;
    TempDir dir_;
    std::string linkFolder_;
};

engine::MixedApplicationFactory* OfficeLinksTest::factory_ = nullptr;

// An RTF picture field is filled from its file as the office reads it: such a document is
// refused, as a target and as a source for every kind of target, and nothing changes.
TEST_F(OfficeLinksTest, AnRtfPictureFieldIsRefusedAndNamed) {
    struct Row {
        const char* rtf;
        const char* target;
    };
    for (const Row& row :
         {Row{"legacy/made__includepicture-absolute.rtf", nullptr},
          Row{"legacy/made__includepicture-relative.rtf", nullptr},
          Row{"legacy/made__includepicture-absolute.rtf", "legacy/header-field.doc"},
          Row{"legacy/made__includepicture-absolute.rtf", "legacy/tika__testFooter.odt"},
          Row{"legacy/made__includepicture-relative.rtf",
              "docx4j__header-simple-plus-image.docx"}}) {
        SCOPED_TRACE(std::string(row.rtf) + " into " + (row.target ? row.target : "itself"));
        const std::string rtf = linkedCopy(row.rtf, "linked.rtf");
        const std::string target =
            row.target ? copyOf(row.target, "target-" + fs::path(row.target).filename().string())
                       : rtf;
        const std::string before = readFile(target);
        headerfooter::Word1 word1(*factory_, messageBox_, processes_);
        try {
            if (row.target) {
                word1.CopyHeaderFromFile(rtf);
                word1.PasteHeader(target);
            } else {
                word1.AppendToHeader(target, " - Draft");
            }
            ADD_FAILURE() << "the linked picture was not refused";
        } catch (const Error& error) {
            EXPECT_EQ(error.path(), rtf);
            EXPECT_THAT(error.what(), HasSubstr("secret.png"));
        }
        EXPECT_EQ(readFile(target), before);
        fs::remove(rtf);
        if (row.target) {
            fs::remove(target);
        }
    }
}

// A Word 97 picture that links to a file stays a link when the document is saved, and a source
// whose link the target's format would fill in is refused.
TEST_F(OfficeLinksTest, AWordPictureLinkStaysALinkOrIsRefused) {
    const std::string doc = linkedCopy("legacy/made__linked-picture.doc", "linked.doc");
    headerfooter::Word1 word1(*factory_, messageBox_, processes_);
    word1.AppendToHeader(doc, " - Draft");
    EXPECT_FALSE(holdsTheSecret(doc));

    const std::string rtf = copyOf("legacy/tika__testRTF.rtf", "target.rtf");
    const std::string before = readFile(rtf);
    word1.CopyHeaderFromFile(doc);
    EXPECT_THROW(word1.PasteHeader(rtf), Error);
    EXPECT_EQ(readFile(rtf), before);
}

} // namespace
} // namespace folioset::testing
