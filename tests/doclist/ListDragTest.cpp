/*
 * Drives ListDrag against a FakeList with scripted window events, then checks the texts, the
 * selection, the drag item and the scroll requests that result. Each DragCase row replays its
 * Steps in order. A click selects in the list and then tells the drag. A bare select only changes
 * the selection. A move passes the item under the pointer plus a callback for the pointer's screen
 * Y. Positions are 1-based, as the rows show: click(2) in a, b, c, d picks b. The callback is
 * counted, so each row also checks that the screen position is read as many times as there are
 * exchanges. removeSelectedItem and AddDocumentToList are then tested on their own.
 */
#include "doclist/ListDrag.h"
#include "support/TestNames.h"

#include "FakeList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace folioset::doclist {
namespace {

using folioset::testing::FakeList;
using Texts = std::vector<std::string>;

// What happens to the list, one event at a time, as the window reports it.
struct Step {
    enum Kind { Click, Select, Down, Move, Up, DoubleClick } kind;
    // Position to select for Click and Select, or the item under the pointer for Move; empty when
    // the pointer is off every item or the step needs no position.
    std::optional<int> at;
    // Screen Y handed to the move callback; steps other than moveOver keep this default, which
    // lies between the two scroll limits the rows probe, so it never scrolls.
    int screenY = 330;
};

Step click(int at) {
    return {Step::Click, at};
}
// A selection that no item click reports, as by the keyboard.
Step select(int at) {
    return {Step::Select, at};
}
Step down() {
    return {Step::Down, std::nullopt};
}
// Without a screenY this uses the same default as Step, so the exchange happens but nothing is
// scrolled.
Step moveOver(int over, int screenY = 330) {
    return {Step::Move, over, screenY};
}
// Gives mouseMove no item at all; NoItemUnderThePointer expects no exchange then.
Step moveOffItems() {
    return {Step::Move, std::nullopt};
}
Step up() {
    return {Step::Up, std::nullopt};
}
Step doubleClick() {
    return {Step::DoubleClick, std::nullopt};
}

// One row: the list before, the steps, and the expected texts, 1-based selection, drag item
// (nullopt for none) and the positions scrolled into view in request order.
struct DragCase {
    const char* name;
    Texts before;
    std::vector<Step> steps;
    Texts after;
    std::optional<int> selected;
    std::optional<int> dragItem;
    std::vector<int> scrolledTo;
};

// Lets gtest print the row's name when a parameter is shown in a failure.
void PrintTo(const DragCase& row, std::ostream* os) {
    *os << row.name;
}

class ListDragTest : public ::testing::TestWithParam<DragCase> {};

// Replays the row's steps against a fresh list and drag, then compares the four outcomes and the
// cursor read count.
TEST_P(ListDragTest, StepsLeaveTheListAsExpected) {
    const DragCase& row = GetParam();
    FakeList list(row.before);
    ListDrag drag;
    // Counts calls to the cursor callback; lastScreenY is set just before each move so the
    // callback returns that move's screenY.
    int cursorReads = 0;
    int lastScreenY = 0;
    const auto cursorY = [&] {
        ++cursorReads;
        return lastScreenY;
    };
    int exchanges = 0;
    for (const Step& step : row.steps) {
        switch (step.kind) {
        case Step::Click:
            // Select first, so that itemClick sees the new selection as the window would report
            // it.
            list.select(*step.at);
            drag.itemClick(list);
            break;
        case Step::Select:
            list.select(*step.at);
            break;
        case Step::Down:
            drag.mouseDown();
            break;
        case Step::Move: {
            // An exchange is counted by comparing the texts before and after the move; rows whose
            // equal texts stay in place count none, and then no cursor read is expected either.
            const Texts seen = list.texts;
            lastScreenY = step.screenY;
            // cursorY is passed uncalled, so mouseMove decides whether to read it.
            drag.mouseMove(list, step.at, cursorY);
            exchanges += seen != list.texts ? 1 : 0;
            break;
        }
        case Step::Up:
            drag.mouseUp();
            break;
        case Step::DoubleClick:
            // Removal goes through the drag so it can account for the removed item, as
            // RemovedDragItemCountsAsNone and RemovalBeforeTheDragItemKeepsItsText check.
            removeSelectedItem(list, drag);
            break;
        }
    }
    EXPECT_EQ(list.texts, row.after);
    // The expected selection follows the exchanges, so it ends on the last target rather than on
    // the clicked item.
    EXPECT_EQ(list.selected, row.selected);
    EXPECT_EQ(drag.DragItem(), row.dragItem);
    EXPECT_EQ(list.scrolledTo, row.scrolledTo);
    // The pointer's screen position is read after an exchange only.
    EXPECT_EQ(cursorReads, exchanges);
}

const Texts kFour = {"a", "b", "c", "d"};
const Texts kFive = {"a", "b", "c", "d", "e"};

// In ClickTwoHoldOverThree the drag item is b at 2; moving over 3 swaps texts 2 and 3 to a, c, b,
// d, and the selection and drag item move to 3. JumpExchangesTheTwoOnly swaps 2 and 5 directly. In
// RemovalBeforeTheDragItemKeepsItsText, removing a shifts c from 3 to 2, so moving over 3 gives b,
// d, c. After an exchange, a screenY up to 304 scrolls the item before the target into view, and
// 365 or more scrolls the item after it; at either end there is none to scroll.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListDragTest,
    ::testing::Values(
        DragCase{"EmptyListHeldMove", {}, {down(), moveOffItems()}, {}, {}, {}, {}},
        DragCase{"HeldMoveBeforeAnyClick", kFour, {down(), moveOver(3)}, kFour, {}, {}, {}},
        DragCase{"ClickTwoHoldOverThree",
                 kFour,
                 {click(2), down(), moveOver(3)},
                 {"a", "c", "b", "d"},
                 3,
                 3,
                 {}},
        DragCase{"TextTravelsOnePlacePerStep",
                 kFour,
                 {click(2), down(), moveOver(3), moveOver(4)},
                 {"a", "c", "d", "b"},
                 4,
                 4,
                 {}},
        DragCase{"JumpExchangesTheTwoOnly",
                 kFive,
                 {click(2), down(), moveOver(5)},
                 {"a", "e", "c", "d", "b"},
                 5,
                 5,
                 {}},
        DragCase{"EqualTextNeverExchanged",
                 {"a", "b", "b", "c"},
                 {click(2), down(), moveOver(3)},
                 {"a", "b", "b", "c"},
                 2,
                 2,
                 {}},
        DragCase{
            "RestingOnTheDraggedItem", kFour, {click(2), down(), moveOver(2)}, kFour, 2, 2, {}},
        DragCase{
            "NoItemUnderThePointer", kFour, {click(2), down(), moveOffItems()}, kFour, 2, 2, {}},
        DragCase{"MoveWithoutTheButtonHeld", kFour, {click(2), moveOver(3)}, kFour, 2, 2, {}},
        DragCase{"MovesAfterReleaseChangeNothing",
                 kFour,
                 {click(2), down(), moveOver(3), up(), moveOver(4)},
                 {"a", "c", "b", "d"},
                 3,
                 3,
                 {}},
        DragCase{"NextPressMovesTheSameTextOn",
                 kFour,
                 {click(2), down(), moveOver(3), up(), down(), moveOver(4)},
                 {"a", "c", "d", "b"},
                 4,
                 4,
                 {}},
        DragCase{"RemovedDragItemCountsAsNone",
                 {"a", "b", "c"},
                 {click(2), doubleClick(), down(), moveOver(1)},
                 {"a", "c"},
                 {},
                 {},
                 {}},
        DragCase{"RemovalBeforeTheDragItemKeepsItsText",
                 kFour,
                 {click(3), select(1), doubleClick(), down(), moveOver(3)},
                 {"b", "d", "c"},
                 3,
                 3,
                 {}},
        DragCase{"HighOnTheScreenScrollsThePreviousIntoView",
                 kFive,
                 {click(3), down(), moveOver(4, 300)},
                 {"a", "b", "d", "c", "e"},
                 4,
                 4,
                 {3}},
        DragCase{"JustAboveTheUpperLimit",
                 kFive,
                 {click(2), down(), moveOver(3, 304)},
                 {"a", "c", "b", "d", "e"},
                 3,
                 3,
                 {2}},
        DragCase{"OnTheUpperLimitNothingScrolls",
                 kFive,
                 {click(2), down(), moveOver(3, 305)},
                 {"a", "c", "b", "d", "e"},
                 3,
                 3,
                 {}},
        DragCase{"HighOnTheScreenOntoTheFirst",
                 kFour,
                 {click(2), down(), moveOver(1, 300)},
                 {"b", "a", "c", "d"},
                 1,
                 1,
                 {}},
        DragCase{"JustBelowTheLowerLimitNothingScrolls",
                 kFour,
                 {click(2), down(), moveOver(3, 364)},
                 {"a", "c", "b", "d"},
                 3,
                 3,
                 {}},
        DragCase{"LowOnTheScreenScrollsTheNextIntoView",
                 kFour,
                 {click(2), down(), moveOver(3, 365)},
                 {"a", "c", "b", "d"},
                 3,
                 3,
                 {4}},
        DragCase{"LowOnTheScreenOntoTheLast",
                 kFour,
                 {click(2), down(), moveOver(4, 365)},
                 {"a", "d", "c", "b"},
                 4,
                 4,
                 {}},
        DragCase{"NoExchangeNoScroll",
                 {"a", "b", "b", "c"},
                 {click(2), down(), moveOver(3, 300)},
                 {"a", "b", "b", "c"},
                 2,
                 2,
                 {}}),
    folioset::testing::RowName());

// Removal row: the list, its 1-based selection (nullopt for none) and the texts expected
// afterwards.
struct RemovalCase {
    const char* name;
    Texts before;
    std::optional<int> selected;
    Texts after;
};

void PrintTo(const RemovalCase& row, std::ostream* os) {
    *os << row.name;
}

class RemoveSelectedItemTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemoveSelectedItemTest, RemovesTheSelectedItemOnly) {
    const RemovalCase& row = GetParam();
    FakeList list(row.before);
    list.selected = row.selected;
    ListDrag drag;
    // The drag is fresh with no drag item; OnlyOneOfTwoEqualTexts shows that removal goes by the
    // selected position, not by the text.
    removeSelectedItem(list, drag);
    EXPECT_EQ(list.texts, row.after);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RemoveSelectedItemTest,
    ::testing::Values(RemovalCase{"EmptyList", {}, {}, {}},
                      RemovalCase{"NothingSelected", {"a", "b"}, {}, {"a", "b"}},
                      RemovalCase{"LaterItemsMoveUp", {"a", "b", "c"}, 2, {"a", "c"}},
                      RemovalCase{"OnlyOneOfTwoEqualTexts", {"a", "b", "a"}, 3, {"a", "b"}},
                      RemovalCase{"TheLastItem", {"a"}, 1, {}}),
    folioset::testing::RowName());

// Each path is appended as given, with no trimming and no check for duplicates.
TEST(AddDocumentToListTest, AppendsEveryPathUnchangedAndKeepsDuplicates) {
    FakeList list({"/docs/a.docx"});
    AddDocumentToList(list, "/docs/b.docx");
    AddDocumentToList(list, "/docs/a.docx");
    AddDocumentToList(list, " /odd name ");
    EXPECT_EQ(list.texts, (Texts{"/docs/a.docx", "/docs/b.docx", "/docs/a.docx", " /odd name "}));
}

} // namespace
} // namespace folioset::doclist
