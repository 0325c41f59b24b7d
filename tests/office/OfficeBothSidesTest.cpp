// Both sides of an office document in one load and one store, or neither: a side that fails
// leaves the file byte-identical, and turning a header on keeps the first page's own stories.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/mount.h>

#include "OfficeCheck.h"
#include "OfficeTestFiles.h"
#include "engine/MixedApplication.h"
#include "headerfooter/BatchApply.h"
#include "headerfooter/Word1.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;
using headerfooter::HeaderFooterAction;
using headerfooter::HeaderFooterOptions;
using ::testing::HasSubstr;

class PathList : public headerfooter::DocumentList {
  public:
    explicit PathList(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    int count() const override { return static_cast<int>(paths_.size()); }
    std::string itemText(int position) const override {
        return paths_.at(static_cast<std::size_t>(position - 1));
    }

  private:
    std::vector<std::string> paths_;
};

class FailureView : public headerfooter::ApplyView {
  public:
    void setMousePointer(int) override {}
    void setProgressValue(float) override {}
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void reportFailure(const std::string&, const Error& error,
                       const std::string& stopped) override {
        failures.push_back(std::string(error.what()) + " | " + stopped);
    }
    void documentNote(const std::string&, const std::string&) override {}
    std::vector<std::string> messages;
    std::vector<std::string> failures;
};

class OfficeBothSidesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        factory_ = new engine::MixedApplicationFactory(word::makeDocxStoryTransfer());
        check_ = new OfficeCheck();
    }
    static void TearDownTestSuite() {
        delete factory_;
        delete check_;
    }

    std::string copyOf(const std::string& file, const std::string& name) {
        return copyOfTestData(file, dir_.path(), name);
    }

    headerfooter::ApplyResult apply(const std::vector<std::string>& paths,
                                    const HeaderFooterOptions& options, FailureView& view) {
        headerfooter::Word1 word1(*factory_, messageBox_, processes_);
        return headerfooter::BatchApply(word1, PathList(paths), headerfooter::FixedOptions(options),
                                        view);
    }

    static engine::MixedApplicationFactory* factory_;
    static OfficeCheck* check_;
    NullMessageBox messageBox_;
    NoProcesses processes_;
    TempDir dir_;
};

engine::MixedApplicationFactory* OfficeBothSidesTest::factory_ = nullptr;
OfficeCheck* OfficeBothSidesTest::check_ = nullptr;

const char* const kFirstPageOwnFooter[] = {"legacy/made__first-page-own-footer.odt",
                                           "legacy/made__first-page-own-footer.doc",
                                           "legacy/made__first-page-own-footer.rtf"};

// A header turned on where the style had none: page 1 keeps its own footer, and the new header
// is page 1's.
TEST_F(OfficeBothSidesTest, TurningAHeaderOnKeepsTheFirstPagesOwnFooter) {
    for (const char* file : kFirstPageOwnFooter) {
        SCOPED_TRACE(file);
        const std::string target = copyOf(file, fs::path(file).filename().string());
        const DocumentReading before = check_->read(target);
        ASSERT_EQ(before.footer, "First page footer");
        ASSERT_EQ(before.header, "");

        FailureView view;
        apply({target}, {{HeaderFooterAction::Append, " HQX", ""}, {}}, view);
        ASSERT_THAT(view.messages, ::testing::ElementsAre("Done."));

        const DocumentReading after = check_->read(target);
        EXPECT_EQ(after.footer, "First page footer");
        EXPECT_EQ(after.header, " HQX");
        EXPECT_EQ(after.body, before.body);
    }
}

// Both sides in one store: an RTF whose first page has its own stories keeps page 1's header
// when both sides are edited (a second store of the office's own RTF lost it).
TEST_F(OfficeBothSidesTest, BothSidesLandOnTheFirstPageInOneStore) {
    for (const char* file : kFirstPageOwnFooter) {
        SCOPED_TRACE(file);
        const std::string target = copyOf(file, fs::path(file).filename().string());
        FailureView view;
        apply({target},
              {{HeaderFooterAction::Replace, "HQX", ""}, {HeaderFooterAction::Append, " FQX", ""}},
              view);
        ASSERT_THAT(view.messages, ::testing::ElementsAre("Done."));
        const DocumentReading after = check_->read(target);
        EXPECT_EQ(after.header, "HQX");
        EXPECT_EQ(after.footer, "First page footer FQX");
    }
}

// A footer side that fails, after the header's edit was made in the office: the document is
// byte-identical, and the message says it was not changed.
TEST_F(OfficeBothSidesTest, AFailedFooterLeavesTheDocumentAsItWas) {
    const std::string damaged = dir_.file("damaged.docx");
    std::ofstream(damaged) << "PK\x03\x04 not a package";
    for (const char* file :
         {"legacy/header-field.doc", "legacy/tika__testRTF.rtf", "legacy/tika__testFooter.odt"}) {
        SCOPED_TRACE(file);
        const std::string target = copyOf(file, fs::path(file).filename().string());
        const std::string before = readFile(target);
        FailureView view;
        const auto result = apply({target},
                                  {{HeaderFooterAction::Append, " HX", ""},
                                   {HeaderFooterAction::UseFromFile, "", damaged}},
                                  view);
        EXPECT_EQ(result.outcome, headerfooter::ApplyOutcome::Stopped);
        EXPECT_EQ(readFile(target), before);
        ASSERT_EQ(view.failures.size(), 1U);
        EXPECT_THAT(view.failures[0], HasSubstr("Document 1 was not changed."));
    }
    // Nothing of the office's or of the saves is left beside the documents.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.ends_with(".doc") || name.ends_with(".rtf") || name.ends_with(".odt") ||
                    name == "damaged.docx")
            << name;
    }
}

// On a small file system of its own the disk runs full for real while the office's output is
// written: the reason says so at once, and the document and its folder are as they were.
TEST_F(OfficeBothSidesTest, AFullDiskIsReportedAndLeavesNothingBehind) {
    const std::string mountPoint = dir_.file("small");
    fs::create_directory(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "no tmpfs could be mounted here (" << std::strerror(errno)
                     << "); the disk-full test needs root";
    }
    const std::string target = mountPoint + "/picture.doc";
    fs::copy_file(testData("legacy/picture.doc"), target);
    {
        // Everything the file system has left is taken.
        std::ofstream fill(mountPoint + "/fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    const std::string before = readFile(target);
    FailureView view;
    apply({target}, {{HeaderFooterAction::Append, " HX", ""}, {}}, view);
    const std::string after = readFile(target);
    std::vector<std::string> listing;
    for (const auto& entry : fs::directory_iterator(mountPoint)) {
        listing.push_back(entry.path().filename().string());
    }
    std::sort(listing.begin(), listing.end());
    umount2(mountPoint.c_str(), MNT_DETACH);
    ASSERT_EQ(view.failures.size(), 1U);
    EXPECT_THAT(view.failures[0], HasSubstr("the disk is full"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(listing, (std::vector<std::string>{"fill", "picture.doc"}));
}

// With two offices the next document is loaded in one while the current one is edited and
// stored in the other: every document comes out as with one office, replaced in list order, and
// a run that stops leaves the document loaded ahead as it was.
TEST_F(OfficeBothSidesTest, TwoOfficesEditInListOrderAndAStopLeavesTheNextAsItWas) {
    office::OfficeSettings settings = office::OfficeSettings::fromEnvironment();
    settings.offices = 2;
    engine::MixedApplicationFactory factory(word::makeDocxStoryTransfer(), settings);
    ASSERT_EQ(factory.officeCount(), 2);
    const std::vector<std::string> targets = {
        copyOf("legacy/picture.doc", "a.doc"), copyOf("legacy/tika__testRTF.rtf", "b.rtf"),
        copyOf("docx4j__HelloWordOnline.docx", "c.docx"),
        copyOf("legacy/tika__testFooter.odt", "d.odt"), copyOf("legacy/picture.doc", "e.doc")};
    const HeaderFooterOptions options{{HeaderFooterAction::Append, " HQX", ""},
                                      {HeaderFooterAction::Append, " FQX", ""}};
    const auto run = [&](const std::vector<std::string>& paths, FailureView& view) {
        headerfooter::Word1 word1(factory, messageBox_, processes_);
        return headerfooter::BatchApply(word1, PathList(paths), headerfooter::FixedOptions(options),
                                        view);
    };

    FailureView view;
    run(targets, view);
    EXPECT_THAT(view.messages, ::testing::ElementsAre("Done."));
    EXPECT_THAT(view.failures, ::testing::IsEmpty());
    EXPECT_EQ(factory.officeStarts(), 2);
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const DocumentReading after = check_->read(target);
        EXPECT_THAT(after.header, ::testing::EndsWith(" HQX"));
        EXPECT_THAT(after.footer, ::testing::EndsWith(" FQX"));
    }

    const std::string refused = copyOf("legacy/encrypted.doc", "f.doc");
    const std::string next = copyOf("legacy/tika__testRTF.rtf", "g.rtf");
    const std::string before = readFile(next);
    FailureView stopped;
    run({refused, next}, stopped);
    ASSERT_EQ(stopped.failures.size(), 1U);
    EXPECT_THAT(stopped.failures[0], HasSubstr("protected by a password"));
    EXPECT_EQ(readFile(next), before);
}

} // namespace
} // namespace folioset::testing
