/*
 * Tests how a file dialog's answer string is split into paths and built back again. A single path
 * stands as given. Several files are written as a folder followed by names, separated by NULs, and
 * each name is joined to the folder with one separator. An empty string means nothing was chosen.
 */
#include "doclist/FileDialogResult.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folioset::doclist {
namespace {

using namespace std::string_literals;
using Paths = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string fileName;
    Paths files;
};

void PrintTo(const SplitCase& row, std::ostream* os) {
    *os << row.name;
}

class ChosenFilesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ChosenFilesTest, SplitsAndJoins) {
    EXPECT_EQ(chosenFiles(GetParam().fileName), GetParam().files);
}

// The s suffix keeps the NULs inside the strings. Doubled separators are reduced in a single
// left-to-right pass, so /x///y becomes /x//y, but a lone path keeps its doubles. A trailing NUL
// gives an empty name, joined as /docs/.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChosenFilesTest,
    ::testing::Values(
        SplitCase{"Cancelled", "", {}},
        SplitCase{"OneFileAsItStands", "/docs/a.doc", {"/docs/a.doc"}},
        SplitCase{"OneFileKeepsDoubledSeparators", "/docs//a.doc", {"/docs//a.doc"}},
        SplitCase{"TwoFilesInNameOrder", "/docs\0b.doc\0a.doc"s, {"/docs/b.doc", "/docs/a.doc"}},
        SplitCase{"RootFolder", "/\0a.doc\0b.doc"s, {"/a.doc", "/b.doc"}},
        SplitCase{"FolderWithTrailingSeparator", "/docs/\0a.doc"s, {"/docs/a.doc"}},
        SplitCase{"EveryDoubledSeparatorReduced", "//srv//share\0a.doc"s, {"/srv/share/a.doc"}},
        SplitCase{"NoOverlapInOnePass", "/x///y\0a.doc"s, {"/x//y/a.doc"}},
        SplitCase{"NamesKeepTheirSpaces", "/docs\0 a .doc"s, {"/docs/ a .doc"}},
        SplitCase{"EmptyLastPartIsJoinedToo", "/docs\0a.doc\0"s, {"/docs/a.doc", "/docs/"}}),
    folioset::testing::RowName());

struct ComposeCase {
    const char* name;
    Paths paths;
    std::string fileName;
};

void PrintTo(const ComposeCase& row, std::ostream* os) {
    *os << row.name;
}

class DialogFileNameTest : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(DialogFileNameTest, ComposesTheThreeFormsAndSplitsBack) {
    const ComposeCase& row = GetParam();
    EXPECT_EQ(dialogFileName(row.paths), row.fileName);
    // Every form must survive a round trip back through chosenFiles.
    EXPECT_EQ(chosenFiles(dialogFileName(row.paths)), row.paths);
}

// Paths from different folders take an empty folder part, so the string starts with a NUL and each
// name is a whole path.
INSTANTIATE_TEST_SUITE_P(
    Rows, DialogFileNameTest,
    ::testing::Values(
        ComposeCase{"None", {}, ""}, ComposeCase{"One", {"/docs/a.doc"}, "/docs/a.doc"},
        ComposeCase{"SeveralInOneFolder", {"/docs/b.doc", "/docs/a.doc"}, "/docs\0b.doc\0a.doc"s},
        ComposeCase{"SeveralAtTheRoot", {"/a.doc", "/b.doc"}, "/\0a.doc\0b.doc"s},
        ComposeCase{
            "SeveralFolders", {"/docs/a.doc", "/other/b.doc"}, "\0/docs/a.doc\0/other/b.doc"s}),
    folioset::testing::RowName());

} // namespace
} // namespace folioset::doclist
