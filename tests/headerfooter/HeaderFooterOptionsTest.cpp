/*
 * Checks deriveSide, which turns one side's three option flags, text box and source path into a
 * single HeaderFooterSide. The first flag set, in the order append, replace, use-from-file,
 * decides the action, and only the field that action uses is carried into the result. Each table
 * row gives a case name, the controls and the whole expected side, and the lambda at the end of
 * the instantiation turns the name into the test's suffix.
 */
#include "headerfooter/HeaderFooterOptions.h"

#include <gtest/gtest.h>

namespace folioset::headerfooter {
namespace {

// One table row; name becomes the gtest parameter suffix, so it may hold only letters, digits and
// underscores.
struct DeriveCase {
    const char* name;
    SideControls controls;
    HeaderFooterSide expected;
};

class DeriveSideTest : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveSideTest, FirstSelectedOptionDecides) {
    // The comparison covers action, text and path together, so a leftover text or path fails the
    // row as surely as a wrong action.
    EXPECT_EQ(deriveSide(GetParam().controls), GetParam().expected);
}

// Leading and trailing blanks, a CRLF and a tab show that the text reaches the result untouched,
// not trimmed or normalised; the path likewise keeps its leading and inner spaces.
const std::string kText = "  Line one\r\nLine two\t ";
const std::string kSource = " /tmp/source .docx";

// Worked precedence: with flags {true, true, true} Append wins, keeps kText and drops kSource;
// with {false, true, true} Replace wins the same way; with no flag set both strings are cleared.
INSTANTIATE_TEST_SUITE_P(Rows, DeriveSideTest,
                         ::testing::Values(DeriveCase{"DefaultsAtStart",
                                                      {true, false, false, "", ""},
                                                      {HeaderFooterAction::Append, "", ""}},
                                           DeriveCase{"AppendKeepsTextVerbatim",
                                                      {true, false, false, kText, kSource},
                                                      {HeaderFooterAction::Append, kText, ""}},
                                           DeriveCase{"ReplaceSharesTheTextBox",
                                                      {false, true, false, kText, kSource},
                                                      {HeaderFooterAction::Replace, kText, ""}},
                                           DeriveCase{
                                               "UseFromFileTakesOnlyThePath",
                                               {false, false, true, kText, kSource},
                                               {HeaderFooterAction::UseFromFile, "", kSource}},
                                           DeriveCase{"UseFromFileWithEmptyPathIsNotValidated",
                                                      {false, false, true, "", ""},
                                                      {HeaderFooterAction::UseFromFile, "", ""}},
                                           DeriveCase{"NothingSelectedLeavesTheSideAlone",
                                                      {false, false, false, kText, kSource},
                                                      {HeaderFooterAction::None, "", ""}},
                                           DeriveCase{"AppendWinsOverTheOthers",
                                                      {true, true, true, kText, kSource},
                                                      {HeaderFooterAction::Append, kText, ""}},
                                           DeriveCase{"ReplaceWinsOverUseFromFile",
                                                      {false, true, true, kText, kSource},
                                                      {HeaderFooterAction::Replace, kText, ""}}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace folioset::headerfooter
