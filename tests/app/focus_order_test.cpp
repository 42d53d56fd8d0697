/*
 * Checks keyboard focus in three steps: FocusOrder sorts a screen's usable stops into rows,
 * NextFocus steps through that list, and PanelFocus remembers the current stop between moves until
 * another panel is shown. MainButtonOf is checked apart from these, panel by panel.
 */
#include "app/control_id.h"
#include "app/focus_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The custom-install screen of the shipped skin, listed out of order on purpose: the folder
// box (347) starts below the change button (343) but beside it, so both form one row.
const std::vector<FocusStop> kCustomScreen = {
    {BTN_NEXT_STEP, {366, 391, 100, 32}, true},
    {BTN_CHANGE_DIR, {456, 343, 70, 26}, true},
    {BTN_PREV_STEP, {180, 391, 100, 32}, true},
    {kFolderEditFocus, {125, 347, 320, 18}, true},
};

TEST(FocusOrderTest, StopsGoInReadingOrderWithoutTheUnusableOnes)
{
    std::vector<FocusStop> withHidden = kCustomScreen;
    // Index 2 is BTN_PREV_STEP, so the expected order is the full one without it.
    withHidden[2].usable = false;
    const struct {
        const char* name;
        std::vector<FocusStop> stops;
        std::vector<int> order;
    } cases[] = {
        {"rows from the top, each from the left",
         kCustomScreen,
         {kFolderEditFocus, BTN_CHANGE_DIR, BTN_PREV_STEP, BTN_NEXT_STEP}},
        {"a hidden or disabled stop is skipped",
         withHidden,
         {kFolderEditFocus, BTN_CHANGE_DIR, BTN_NEXT_STEP}},
        {"a stop starting at the row's bottom begins the next row",
         {{2, {50, 10, 10, 10}, true}, {1, {0, 20, 10, 10}, true}},
         {2, 1}},
        {"nothing usable", {{1, {0, 0, 5, 5}, false}}, {}},
    };
    // In the row-bottom case stop 2 covers 10 up to 20 and stop 1 starts at 20, so they share no
    // row and 2 comes first although 1 lies further left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FocusOrder(c.stops), c.order);
    }
}

TEST(FocusOrderTest, TabAndShiftTabWrapAtEitherEnd)
{
    // The ids are not ascending, so a step that went by value instead of by position would fail.
    // An id that is not in the list, such as 99, moves forward to the first stop, as kNoFocus
    // does.
    const std::vector<int> order = {7, 13, 11};
    const struct {
        int current;
        bool backwards;
        int next;
    } cases[] = {
        {kNoFocus, false, 7}, {kNoFocus, true, 11}, {7, false, 13}, {13, false, 11},
        {11, false, 7},       {7, true, 11},        {13, true, 7},  {99, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << (c.backwards ? " back" : " on"));
        EXPECT_EQ(NextFocus(order, c.current, c.backwards), c.next);
    }
    // With no stops the result is kNoFocus, even though 7 was current.
    EXPECT_EQ(NextFocus({}, 7, false), kNoFocus);
}

TEST(FocusOrderTest, EveryScreenWithButtonsHasItsMainButton)
{
    EXPECT_EQ(MainButtonOf(PNL_BEGIN), BTN_INSTALL);
    EXPECT_EQ(MainButtonOf(PNL_CUSTOM), BTN_NEXT_STEP);
    EXPECT_EQ(MainButtonOf(PNL_INSTALL), NOTHING);
    EXPECT_EQ(MainButtonOf(PNL_END), BTN_START_GAME);
}

TEST(FocusOrderTest, APanelSwitchLeavesNothingFocused)
{
    PanelFocus focus;
    focus.ShowPanel(PNL_CUSTOM);
    const std::vector<int> order = FocusOrder(kCustomScreen);
    EXPECT_EQ(focus.Move(order, false), kFolderEditFocus);
    EXPECT_EQ(focus.Move(order, false), BTN_CHANGE_DIR);
    focus.ShowPanel(PNL_BEGIN);
    EXPECT_EQ(focus.Panel(), PNL_BEGIN);
    EXPECT_EQ(focus.Current(), kNoFocus);
    // Moving backwards with nothing focused takes the last stop of the new panel.
    EXPECT_EQ(focus.Move({BTN_INSTALL, BTN_AGREE_LICENSE}, true), BTN_AGREE_LICENSE);
}

} // namespace
