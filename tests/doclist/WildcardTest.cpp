/*
 * Checks MatchesWildcard(pattern, name) row by row, grouped by rule. The groups cover plain star
 * and question-mark matching over the whole name, and case-insensitive comparison across non-ASCII
 * letters. Also covered are the short-extension rule, where a three-character pattern extension
 * matches a longer extension that starts with it, and wildcards typed inside the extension. Names
 * holding bytes that are not UTF-8 get their own group. Each suite names its rows by joining
 * pattern and name with an underscore, and a last test bounds the cost of many stars against a
 * long name that cannot match.
 */
#include "doclist/Wildcard.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace folioset::doclist {
namespace {

// Expected result of matching name against pattern.
struct MatchCase {
    std::string pattern;
    std::string name;
    bool matches;
};

void PrintTo(const MatchCase& row, std::ostream* os) {
    *os << '"' << row.pattern << "\" against \"" << row.name << '"';
}

class WildcardTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardTest, MatchesAsTheDirectoryListingDid) {
    EXPECT_EQ(MatchesWildcard(GetParam().pattern, GetParam().name), GetParam().matches);
}

// The whole name must match: report.doc.txt fails, the dot in *. is literal so a fails, ? needs
// exactly one character, and both an empty pattern and a lone star match an empty name.
INSTANTIATE_TEST_SUITE_P(
    Plain, WildcardTest,
    ::testing::Values(MatchCase{"*.doc", "report.doc", true},
                      MatchCase{"*.doc", "report.do", false},
                      MatchCase{"*.doc", "report.dot", false},
                      MatchCase{"*.doc", "report.doc.txt", false}, MatchCase{"*.doc", "doc", false},
                      MatchCase{"*.doc", ".doc", true}, MatchCase{"*.doc", "a.b.doc", true},
                      MatchCase{"*.txt", "a.txt", true}, MatchCase{"*.docx", "a.docx", true},
                      MatchCase{"*.docx", "a.doc", false}, MatchCase{"*.", "a", false},
                      MatchCase{"", "", true}, MatchCase{"*", "", true}, MatchCase{"?", "", false}),
    folioset::testing::rowNameBy([](const MatchCase& row) {
        return row.pattern + "_" + row.name;
    }));

// Case is folded letter by letter, so accented and Cyrillic letters match in either case; ß does
// not become ss. *.DOC on a.docx passes through the short-extension rule.
INSTANTIATE_TEST_SUITE_P(
    CaseInsensitive, WildcardTest,
    ::testing::Values(MatchCase{"*.doc", "REPORT.DOC", true}, MatchCase{"*.DoC", "a.dOc", true},
                      MatchCase{"*.DOC", "a.docx", true}, MatchCase{"*.ÉTÉ", "notes.été", true},
                      MatchCase{"*.док", "отчёт.ДОК", true}, MatchCase{"*.ŁÓDŹ", "a.łódź", true},
                      MatchCase{"*.ß", "a.ss", false}),
    folioset::testing::rowNameBy([](const MatchCase& row) {
        return row.pattern + "_" + row.name;
    }));

// The short 8.3 form of a long name has the first three characters of its extension.
INSTANTIATE_TEST_SUITE_P(ShortExtension, WildcardTest,
                         ::testing::Values(MatchCase{"*.doc", "report.docx", true},
                                           MatchCase{"*.doc", "report.docm", true},
                                           MatchCase{"*.doc", "report.document", true},
                                           MatchCase{"*.dot", "template.dotx", true},
                                           MatchCase{"*.doc", "archive.doc.zip", false},
                                           MatchCase{"*.do", "report.docx", false},
                                           MatchCase{"*.docx", "report.docxx", false},
                                           MatchCase{"*.d?c", "report.docx", true},
                                           MatchCase{"*.é?é", "a.été2", true},
                                           MatchCase{"*.txt", "a.docx", false}),
                         folioset::testing::rowNameBy([](const MatchCase& row) {
                             return row.pattern + "_" + row.name;
                         }));

// A star may stand for nothing, as *.do* on a.do shows, and stars keep their order: *a*b*c* fails
// when c comes before b.
INSTANTIATE_TEST_SUITE_P(
    TypedWildcards, WildcardTest,
    ::testing::Values(MatchCase{"*.do*", "a.doc", true}, MatchCase{"*.do*", "a.docx", true},
                      MatchCase{"*.do*", "a.do", true}, MatchCase{"*.do*", "a.txt", false},
                      MatchCase{"*.d?cx", "a.docx", true}, MatchCase{"*.d?cx", "a.dcx", false},
                      MatchCase{"*.?", "a.b", true}, MatchCase{"*.*", "a.b", true},
                      MatchCase{"*.*x", "a.docx", true}, MatchCase{"*a*b*c*", "xaxbxcx", true},
                      MatchCase{"*a*b*c*", "xaxcxbx", false},
                      // `?` is one character, however many bytes it takes.
                      MatchCase{"*.?", "a.é", true}, MatchCase{"*.??", "a.é", false}),
    folioset::testing::rowNameBy([](const MatchCase& row) {
        return row.pattern + "_" + row.name;
    }));

// Names are bytes; a byte that is not UTF-8 matches only itself and never breaks the match.
INSTANTIATE_TEST_SUITE_P(StrayBytes, WildcardTest,
                         ::testing::Values(MatchCase{"*.doc", "caf\xE9.doc", true},
                                           MatchCase{"*\xE9.doc", "caf\xE9.doc", true},
                                           MatchCase{"*\xC9.doc", "caf\xE9.doc", false},
                                           MatchCase{"*.?", "a.\xFF", true},
                                           MatchCase{"*.?", "a.\xED\xA0\x80", false}),
                         folioset::testing::rowNameBy([](const MatchCase& row) {
                             return row.pattern + "_" + row.name;
                         }));

// Many stars against a long name that does not match: the work stays small.
TEST(WildcardLongTest, ManyStarsDoNotBacktrackWithoutEnd) {
    // The full pattern is *. followed by 40 stars and a b; the name has 5000 a after the dot and
    // no b, so every way of spreading the name over the stars fails, and the test needs the
    // matcher to reject it without trying them all.
    const std::string pattern = std::string(40, '*') + "b";
    EXPECT_FALSE(MatchesWildcard("*." + pattern, "x." + std::string(5000, 'a')));
}

} // namespace
} // namespace folioset::doclist
