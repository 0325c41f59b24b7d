/*
 * Checks answerArguments against a table of rows, each giving the arguments, the expected exit
 * status and a piece of text the answer must contain. A negative status means there must be no
 * answer at all, so the window opens. Otherwise an answer must exist, carry that status and
 * contain the text. RowName names each instantiated test after its row.
 */
#include "app/ProgramArguments.h"

#include "core/Version.h"
#include "support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace folioset::app {
namespace {

using ::testing::HasSubstr;

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> args;
    // -1: the window opens.
    int exitStatus;
    std::string text;
};

// Makes gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const ArgumentsCase& row, std::ostream* os) {
    *os << row.name;
}

class ProgramArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArgumentsTest, AnswersBeforeTheWindowOrOpensIt) {
    const auto answer = answerArguments(GetParam().args);
    if (GetParam().exitStatus < 0) {
        EXPECT_EQ(answer, std::nullopt);
        return;
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->exitStatus, GetParam().exitStatus);
    EXPECT_THAT(answer->text, HasSubstr(GetParam().text));
}

// The last row shows that --help still answers with status 0 when an unknown option comes before
// it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProgramArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"None", {}, -1, ""},
        ArgumentsCase{"ToolkitOption", {"-platform", "offscreen"}, -1, ""},
        ArgumentsCase{"Help", {"--help"}, 0, "Usage: folioset [--help] [--version]"},
        ArgumentsCase{"ShortHelp", {"-h"}, 0, "folioset-cli --help"},
        ArgumentsCase{"Version", {"--version"}, 0, std::string("folioset ") + kVersion + "\n"},
        ArgumentsCase{"Unknown",
                      {"--bogus"},
                      2,
                      "folioset: unknown option --bogus.\nTry 'folioset --help' for more "
                      "information.\n"},
        ArgumentsCase{"HelpWinsOverAMistake", {"--bogus", "--help"}, 0, "Usage:"}),
    folioset::testing::RowName());

} // namespace
} // namespace folioset::app
