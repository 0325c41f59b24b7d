/*
 * Drives `CommonDialog` through `ScriptedDialogs`, which record each open request and each message
 * and return scripted file choices. The tests check three things: that title, filter and the
 * multiselect flag reach the request, that `FileName` takes the right form for no, one or several
 * files, and that `MaxFileSize` refuses a result that is too long. Each test builds its own dialog
 * pair, so no state is shared between tests.
 */
#include "app/CommonDialog.h"
#include "support/TestNames.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folioset::app {
namespace {

using namespace std::string_literals;
using folioset::testing::ScriptedDialogs;

// The second `ShowOpen` drops `cdlOFNAllowMultiselect` from the same dialog, so `multiSelect`
// turning false shows that the flags are read anew on each call.
TEST(CommonDialogTest, AsksForWhatItsPropertiesSay) {
    ScriptedDialogs dialogs;
    CommonDialog dialog(dialogs);
    dialog.setFlags(cdlOFNReadOnly | cdlOFNAllowMultiselect | cdlOFNExplorer | cdlOFNLongNames);
    dialog.setDialogTitle("Pick");
    dialog.setFilter("Word Documents (*.do*)|*.do*|All Files (*.*)|*.*");
    dialogs.nextFiles({});
    dialog.ShowOpen();
    dialog.setFlags(cdlOFNReadOnly | cdlOFNExplorer | cdlOFNLongNames);
    dialogs.nextFiles({});
    dialog.ShowOpen();

    ASSERT_EQ(dialogs.openRequests.size(), 2U);
    EXPECT_EQ(dialogs.openRequests[0].title, "Pick");
    EXPECT_EQ(dialogs.openRequests[0].filter, "Word Documents (*.do*)|*.do*|All Files (*.*)|*.*");
    EXPECT_TRUE(dialogs.openRequests[0].multiSelect);
    EXPECT_FALSE(dialogs.openRequests[1].multiSelect);
}

struct ResultCase {
    const char* name;
    std::vector<std::string> chosen;
    std::string fileName;
};

// Gives gtest the row's name to print in place of the struct's bytes.
void PrintTo(const ResultCase& row, std::ostream* os) {
    *os << row.name;
}

class CommonDialogResultTest : public ::testing::TestWithParam<ResultCase> {};

// A cancelled dialog leaves nothing, whatever an earlier choice left.
TEST_P(CommonDialogResultTest, FileNameComesBackInItsForm) {
    ScriptedDialogs dialogs;
    CommonDialog dialog(dialogs);
    dialog.setFileName("/earlier/choice.doc");
    dialogs.nextFiles(GetParam().chosen);
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName(), GetParam().fileName);
    // The only shown entry is the open request itself; no message box appears for these choices.
    EXPECT_EQ(dialogs.shown.size(), 1U);
}

// For SeveralFiles the result is the common folder followed by each bare file name, joined by NUL
// characters. The `s` suffix builds a `std::string` that keeps the embedded NULs, where a plain
// literal would end at the first one.
INSTANTIATE_TEST_SUITE_P(Rows, CommonDialogResultTest,
                         ::testing::Values(ResultCase{"Cancelled", {}, ""},
                                           ResultCase{"OneFile", {"/docs/a.doc"}, "/docs/a.doc"},
                                           ResultCase{"SeveralFiles",
                                                      {"/docs/a.doc", "/docs/b.doc"},
                                                      "/docs\0a.doc\0b.doc"s}),
                         folioset::testing::RowName());

struct LimitCase {
    const char* name;
    int maxFileSize;
    bool fits;
};

void PrintTo(const LimitCase& row, std::ostream* os) {
    *os << row.name;
}

class CommonDialogLimitTest : public ::testing::TestWithParam<LimitCase> {};

// "/d\0ä.doc\0b.doc" holds 14 characters in 15 bytes.
TEST_P(CommonDialogLimitTest, ATextLongerThanMaxFileSizeIsToldAndAddsNothing) {
    ScriptedDialogs dialogs;
    CommonDialog dialog(dialogs);
    dialog.setMaxFileSize(GetParam().maxFileSize);
    // The limit counts characters and not bytes. The result has 14 characters in 15 bytes, so a
    // limit of 14 still fits and a limit of 13 is exactly one over.
    dialogs.nextFiles({"/d/\xC3\xA4.doc", "/d/b.doc"});
    dialog.ShowOpen();
    if (GetParam().fits) {
        EXPECT_EQ(dialog.FileName(), "/d\0\xC3\xA4.doc\0b.doc"s);
        EXPECT_EQ(dialogs.shown.size(), 1U);
    } else {
        EXPECT_EQ(dialog.FileName(), "");
        // On refusal, `FileName` is left empty and a second entry, the message, follows the open
        // request.
        ASSERT_EQ(dialogs.shown.size(), 2U);
        EXPECT_EQ(dialogs.shown[1], "message: The names of the chosen files come to more than " +
                                        std::to_string(GetParam().maxFileSize) +
                                        " characters; choose fewer files at a time.");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CommonDialogLimitTest,
                         ::testing::Values(LimitCase{"JustFits", 14, true},
                                           LimitCase{"OneCharacterOver", 13, false}),
                         folioset::testing::RowName());

} // namespace
} // namespace folioset::app
