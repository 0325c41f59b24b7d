// Documents the office engine refuses, each left as it was, with a reason the user can act on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "OfficeTestFiles.h"
#include "core/Error.h"
#include "engine/MixedApplication.h"
#include "headerfooter/Word1.h"
#include "support/TempDir.h"
#include "word/transfer/DocxStoryTransfer.h"

namespace folioset::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Refusal {
    const char* name;
    const char* file;
    // Cut the copy to this many bytes first; 0 keeps it whole.
    std::size_t truncateTo;
    const char* program;
    const char* reason;
};

class OfficeRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(OfficeRefusalTest, LeavesTheDocumentUnchanged) {
    const Refusal& row = GetParam();
    const TempDir dir;
    const std::string target = dir.file(fs::path(row.file).filename().string());
    fs::copy_file(testData(row.file), target);
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    if (row.truncateTo > 0) {
        fs::resize_file(target, row.truncateTo);
    }
    const std::string before = bytesOf(target);

    office::OfficeSettings settings = office::OfficeSettings::fromEnvironment();
    if (row.program) {
        settings.program = row.program;
    }
    engine::MixedApplicationFactory factory(word::makeDocxStoryTransfer(), settings);
    NullMessageBox messageBox;
    NoProcesses processes;
    headerfooter::Word1 word1(factory, messageBox, processes);
    try {
        word1.AppendToHeader(target, " - Draft");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.path(), target);
        EXPECT_THAT(error.reason(), HasSubstr(row.reason));
    }
    EXPECT_EQ(bytesOf(target), before);
    EXPECT_EQ(fs::directory_iterator(dir.path()) == fs::directory_iterator(), false);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "a temporary file was left beside the document";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OfficeRefusalTest,
    ::testing::Values(
        Refusal{"Word6", "legacy/word6.doc", 0, nullptr,
                "Word 95 document, which can be read but not saved back"},
        Refusal{"Encrypted", "legacy/encrypted.doc", 0, nullptr, "protected by a password"},
        Refusal{"Damaged", "legacy/header-field.doc", 6000, nullptr, "LibreOffice cannot open"},
        Refusal{"NoOfficeInstalled", "legacy/tika__testRTF.rtf", 0, "/nonexistent/soffice.bin",
                "install the package libreoffice-writer "}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace folioset::testing
