/*
 * Runs Word1's six edit operations through the real application factory on copies of shipped .docx
 * files. Every row opens a document whose settings turn on separate odd and even headers, and the
 * test expects that setting gone after the edit, which also proves a save happened. The paste rows
 * copy from a second document first, and that source must keep its bytes and its modification
 * time.
 */
#include "headerfooter/Word1.h"

#include "docx/Package.h"
#include "engine/Engine.h"
#include "support/ScriptedDoubles.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace folioset::headerfooter {
namespace {

namespace fs = std::filesystem;
using folioset::testing::FixedProcesses;
using folioset::testing::ScriptedMessageBox;
using folioset::testing::TempDir;

// A test document whose settings part carries evenAndOddHeaders; kSource supplies the header and
// footer for the paste rows.
const std::string kOddEven = "docx4j__odd_even.docx";
const std::string kSource = "docxcompose__header_footer.docx";

// Reads the settings part as raw bytes so the test can search it as text; value() is taken without
// a check, so each test document is expected to have a settings part.
std::string settingsOf(const fs::path& path) {
    const docx::Package package(path.string());
    return package.readBytes(package.settingsPart().value());
}

struct EditCase {
    const char* name;
    // The edit gets the target and the source paths; only the paste rows use the source.
    std::function<void(Word1&, const std::string& target, const std::string& source)> edit;
};

// Lets gtest print a failing row by its name instead of dumping the bytes of the std::function.
void PrintTo(const EditCase& row, std::ostream* os) {
    *os << row.name;
}

// Every edit saves the document with one header and one footer for odd and even pages, even
// when it types nothing; a copy never writes its source.
class Word1OnDocumentsTest : public ::testing::TestWithParam<EditCase> {
  protected:
    // Copies a shipped document into the temporary folder and adds owner read and write, so the
    // edit can save over the copy even if the shipped file is read-only.
    fs::path copyOf(const std::string& name) {
        const fs::path target = dir_.path() / name;
        fs::copy_file(testing::documentPath(name), target);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add);
        return target;
    }

    TempDir dir_;
};

TEST_P(Word1OnDocumentsTest, SavesWithOddAndEvenPagesSharingOneHeaderAndFooter) {
    const fs::path target = copyOf(kOddEven);
    const fs::path source = copyOf(kSource);
    const std::string sourceBytes = testing::readFile(source);
    const auto sourceTime = fs::last_write_time(source);
    // The ASSERT stops the test when the fixture lacks the flag; otherwise the later EXPECT could
    // pass with no edit done at all.
    ASSERT_NE(settingsOf(target).find("evenAndOddHeaders"), std::string::npos);

    const auto factory = engine::makeApplicationFactory();
    // The box answers Yes if it is ever asked, and FixedProcesses lists no process.
    ScriptedMessageBox box(MessageBoxAnswer::Yes);
    const FixedProcesses noWordProcessor;
    Word1 word1(*factory, box, noWordProcessor);
    GetParam().edit(word1, target.string(), source.string());

    // Even the rows that type nothing must leave the flag cleared in the saved settings.
    EXPECT_EQ(settingsOf(target).find("evenAndOddHeaders"), std::string::npos);
    // Byte equality alone could miss a rewrite that produced the same bytes; the unchanged write
    // time shows the copy step never wrote its source.
    EXPECT_EQ(testing::readFile(source), sourceBytes);
    EXPECT_EQ(fs::last_write_time(source), sourceTime);
}

INSTANTIATE_TEST_SUITE_P(
    EditOperations, Word1OnDocumentsTest,
    ::testing::Values(
        EditCase{"AppendToHeaderEmpty",
                 [](Word1& word1, const std::string& target, const std::string&) {
                     // Appending an empty string still goes through the whole open, edit and save
                     // sequence.
                     word1.AppendToHeader(target, "");
                 }},
        EditCase{"ReplaceHeader", [](Word1& word1, const std::string& target,
                                     const std::string&) { word1.ReplaceHeader(target, "x"); }},
        EditCase{"PasteHeader",
                 [](Word1& word1, const std::string& target, const std::string& source) {
                     // The copied header survives between the two calls, so CopyHeaderFromFile
                     // must always come before the paste.
                     word1.CopyHeaderFromFile(source);
                     word1.PasteHeader(target);
                 }},
        EditCase{"AppendToFooterEmpty",
                 [](Word1& word1, const std::string& target, const std::string&) {
                     word1.AppendToFooter(target, "");
                 }},
        EditCase{"ReplaceFooterEmpty", [](Word1& word1, const std::string& target,
                                          const std::string&) { word1.ReplaceFooter(target, ""); }},
        EditCase{"PasteFooter",
                 [](Word1& word1, const std::string& target, const std::string& source) {
                     word1.CopyFooterFromFile(source);
                     word1.PasteFooter(target);
                 }}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace folioset::headerfooter
