/*
 * Builds a layer from a JSON script and checks how a WidgetMatrix fills itself from a template,
 * numbers and places the items, and keeps to its limits. SetUp loads the script and looks up two
 * matrices in the layer; other tests make their own through Standalone or directly, with the
 * fixture's manager supplying the templates. Expected positions are absolute: the matrix corner,
 * plus the alignment shift, plus item and group offsets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render_engine/extensions/widget_matrix.h"
#include "render_engine/widgets/button.h"
#include "tests/render_engine/core/log_capture.h"
#include "tests/render_engine/widgets/canvas_layer_fixture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::LogCapture;
using TestSupport::Probe;

namespace {

constexpr Pixel kBlack = 0x0000, kNormal = 0x001F, kHover = 0x07E0, kPressed = 0xF800,
                kDisabled = 0xFFE0;

// Cell has an ID and a position of its own, which the items must not keep. Half lacks
// WidgetGroupSum, Untemplated lacks WidgetTemplate and Loop names itself, so these stay empty. Row
// is not in Main's list and serves only as a template.
const char kScript[] = R"({
    "Animation": { "aniPush": { "Sprites": "frame%d", "SpritesRange": "0,3" } },
    "Widget": {
        "Main": { "Sprite": "black", "TileMode": 3, "Widgets": ["Grid", "Centred", "Half",
                  "Untemplated", "Loop"] },
        "Cell": { "Type": "Button", "ID": 99, "Animation": "aniPush", "Left": 3, "Top": 3 },
        "Grid": { "Type": "WidgetMatrix", "ID": 50, "Left": 10, "Top": 10, "Width": 120,
                  "Height": 70, "ItemOffset": "40, 0", "GroupOffset": "0, 50",
                  "WidgetTemplate": "Cell", "WidgetGroupSum": 2, "WidgetItemSum": 3 },
        "Centred": { "Type": "WidgetMatrix", "ID": 51, "AutoPosition": 1, "Left": 10,
                     "Top": 100, "Width": "OwnerWidth - 20", "Height": 30, "HAlign": "2 - 1",
                     "VAlign": 8, "ItemOffset": "20, 0", "WidgetTemplate": "Cell",
                     "WidgetGroupSum": 1, "WidgetItemSum": 2 },
        "Half": { "Type": "WidgetMatrix", "ID": 52, "WidgetTemplate": "Cell",
                  "WidgetItemSum": 3 },
        "Untemplated": { "Type": "WidgetMatrix", "ID": 53, "WidgetGroupSum": 2,
                         "WidgetItemSum": 3 },
        "Loop": { "Type": "WidgetMatrix", "ID": 54, "WidgetTemplate": "Loop",
                  "WidgetGroupSum": 1, "WidgetItemSum": 1 },
        "Row": { "Type": "WidgetMatrix", "WidgetTemplate": "Cell", "WidgetGroupSum": 1,
                 "WidgetItemSum": 99 }
    }
})";

class MatrixTest : public TestSupport::CanvasLayerTest {
protected:
    void SetUp() override
    {
        // The log is attached before Build because the complaint about Loop is written while the
        // script loads.
        log.Attach(manager);
        Build(kScript, sizeof kScript - 1,
              {{"black", {16, 16, kBlack}},
               {"frame0", {16, 16, kNormal}},
               {"frame1", {16, 16, kHover}},
               {"frame2", {16, 16, kPressed}},
               {"frame3", {16, 16, kDisabled}}},
              256, 160);
        grid = static_cast<WidgetMatrix*>(layer->FindChild(50));
        centred = static_cast<WidgetMatrix*>(layer->FindChild(51));
        // A fatal failure in SetUp keeps gtest from running the test body, so tests can use both
        // pointers unchecked.
        ASSERT_TRUE(grid && centred);
    }
    // A matrix at (10, 20, 200, 150) outside the layer, filled from the template "Cell".
    std::unique_ptr<WidgetMatrix> Standalone(point itemOffset, point groupOffset, int hAlign,
                                             int vAlign, int groups, int items)
    {
        std::unique_ptr<WidgetMatrix> matrix(new WidgetMatrix);
        matrix->SetRect({10, 20, 200, 150});
        matrix->SetTemplate(&manager, "Cell");
        matrix->SetItemOffset(itemOffset);
        matrix->SetGroupOffset(groupOffset);
        matrix->SetAlignment(hAlign, vAlign);
        matrix->Populate(groups, items);
        return matrix;
    }
    static point Corner(WidgetContainer* matrix, int id)
    {
        Widget* item = matrix->FindChild(id);
        // A missing item is reported without ending the function, as gtest's ASSERT macros need a
        // void return type; the caller then compares against NoPosition.
        EXPECT_TRUE(item) << id;
        return item ? point{item->GetRect().x, item->GetRect().y} : point{NoPosition, NoPosition};
    }
    static int Children(const WidgetContainer* container)
    {
        int count = 0;
        for (Widget* child = container->GetFirstChild(); child; child = child->GetNext())
            ++count;
        return count;
    }

    LogCapture log;
    WidgetMatrix *grid = nullptr, *centred = nullptr;
};

TEST_F(MatrixTest, TemplateItemsGetGroupAndItemIdsOnTheGrid)
{
    EXPECT_EQ(grid->GetGroupSum(), 2);
    EXPECT_EQ(grid->GetItemSum(), 3);
    ASSERT_EQ(Children(grid), 6);
    std::vector<int> ids;
    for (Widget* child = grid->GetFirstChild(); child; child = child->GetNext()) {
        ids.push_back(child->GetId());
        EXPECT_NE(dynamic_cast<Button*>(child), nullptr);
    }
    // Ids are (group + 1) * 1000 + item + 1, both indices from zero: item 2 of group 1 is 2003.
    // The list also fixes the child order, group by group.
    EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1003, 2001, 2002, 2003}));
    for (int group = 0; group < 2; ++group) {
        for (int item = 0; item < 3; ++item) {
            const point corner = Corner(grid, WidgetMatrix::ItemId(group, item));
            EXPECT_EQ(corner.x, 10 + 40 * item) << "the template's own Left gives way";
            EXPECT_EQ(corner.y, 10 + 50 * group);
        }
    }
    // The pointer is off the grid, so no item is hovered. Item 2003 starts at 10 + 2 * 40 = 90 and
    // 10 + 50 = 60, and is 16 by 16.
    Frame(250, 150, false);
    EXPECT_EQ(At(95, 65), kNormal) << "item 2003 is drawn";
}

TEST_F(MatrixTest, AClickOnAnyItemReportsTheMatrixId)
{
    // Each click is played at one spot as pointer over the item, button down, button up. The
    // items' own ids, 2002 and 1001, must not come out.
    Frame(55, 65, false);
    EXPECT_EQ(At(55, 65), kHover) << "item 2002 is a live button";
    Frame(55, 65, true);
    Frame(55, 65, false);
    Frame(15, 15, false);
    Frame(15, 15, true);
    Frame(15, 15, false);
    EXPECT_EQ(clicks.ids, (std::vector<int>{50, 50}));
}

TEST_F(MatrixTest, AlignmentMovesTheBoundingBoxOfAllItems)
{
    // Shifts come from the free space: (200 - 96) / 2 = 52 for centre, 150 - 66 = 84 for bottom.
    // With an item offset of -40 the box begins 80 left of item 1001, so centring puts the box at
    // 62 and that item at 142.
    struct Case {
        point itemOffset, groupOffset;
        int hAlign, vAlign;
        point first, last; // items 1001 and 2003 of two groups of three
    };
    // The box of the default grid is 96 by 66, in a matrix at (10, 20) of 200 by 150.
    const Case cases[] = {
        {{40, 0}, {0, 50}, 0, 0, {10, 20}, {90, 70}},
        {{40, 0}, {0, 50}, kAlignCentre, 0, {62, 20}, {142, 70}},
        {{40, 0}, {0, 50}, kAlignRight, 0, {114, 20}, {194, 70}},
        {{40, 0}, {0, 50}, 0, kAlignMiddle, {10, 62}, {90, 112}},
        {{40, 0}, {0, 50}, 0, kAlignBottom, {10, 104}, {90, 154}},
        {{40, 0}, {0, 50}, 3, 12, {10, 20}, {90, 70}}, // not alignment values: left and top
        {{-40, 0}, {0, 50}, 0, 0, {10, 20}, {-70, 70}},
        {{-40, 0}, {0, 50}, kAlignCentre, 0, {142, 20}, {62, 70}},
        {{0, 30}, {20, 0}, kAlignRight, kAlignBottom, {174, 94}, {194, 154}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<WidgetMatrix> matrix =
            Standalone(c.itemOffset, c.groupOffset, c.hAlign, c.vAlign, 2, 3);
        const point first = Corner(matrix.get(), 1001), last = Corner(matrix.get(), 2003);
        EXPECT_EQ(first.x, c.first.x) << c.hAlign << "/" << c.vAlign << " " << c.itemOffset.x;
        EXPECT_EQ(first.y, c.first.y) << c.hAlign << "/" << c.vAlign << " " << c.itemOffset.x;
        EXPECT_EQ(last.x, c.last.x) << c.hAlign << "/" << c.vAlign << " " << c.itemOffset.x;
        EXPECT_EQ(last.y, c.last.y) << c.hAlign << "/" << c.vAlign << " " << c.itemOffset.x;
    }
}

TEST_F(MatrixTest, OtherChildrenMoveAlongWithTheGridOnceNotAtEveryLayout)
{
    std::unique_ptr<WidgetMatrix> matrix = Standalone({40, 0}, {0, 50}, 0, 0, 2, 3);
    auto* label = new Probe;
    matrix->AddChild(label);
    // The box is 96 wide in 200, so centring shifts everything by 52, the label included: from 10
    // to 62.
    matrix->SetAlignment(kAlignCentre, 0);
    EXPECT_EQ(Corner(matrix.get(), 1001).x, 62);
    EXPECT_EQ(label->GetRect().x, 62) << "moved by the same amount as the items";
    // A repeated Layout must not add the shift again; that would take the label to 114 and then
    // 166.
    matrix->Layout(&target);
    matrix->Layout(&target);
    EXPECT_EQ(Corner(matrix.get(), 1001).x, 62);
    EXPECT_EQ(label->GetRect().x, 62);
    matrix->SetAlignment(0, 0);
    EXPECT_EQ(label->GetRect().x, 10);
}

TEST_F(MatrixTest, LayoutAfterAViewChangeAlignsTheGridAgain)
{
    // Two items 20 apart make a box 36 wide, centred across and at the bottom of the matrix.
    EXPECT_EQ(centred->GetRect().width, 236);
    EXPECT_EQ(Corner(centred, 1001).x, 10 + 100);
    EXPECT_EQ(Corner(centred, 1001).y, 100 + 14);
    // Width is the expression OwnerWidth - 20, so a view 156 wide gives 136 and a shift of (136 -
    // 36) / 2 = 50. SetViewRect alone must bring this about. Height is a fixed 30, so the bottom
    // shift stays 30 - 16 = 14.
    rectangle view = {0, 0, 156, 160};
    target.SetViewRect(&view);
    EXPECT_EQ(centred->GetRect().width, 136);
    EXPECT_EQ(Corner(centred, 1001).x, 10 + 50);
    EXPECT_EQ(Corner(centred, 1002).x, 10 + 70);
    EXPECT_EQ(Corner(centred, 1001).y, 100 + 14);
}

TEST_F(MatrixTest, NothingIsCreatedWithoutTemplateAndBothCountsOrFromItsOwnDefinition)
{
    for (int id : {52, 53, 54}) {
        auto* matrix = static_cast<WidgetMatrix*>(layer->FindChild(id));
        ASSERT_TRUE(matrix) << id;
        EXPECT_EQ(Children(matrix), 0) << id;
    }
    EXPECT_EQ(log.Count("Widget matrix [Loop] cannot repeat its own definition [Loop]."), 1u);

    WidgetMatrix bare;
    bare.Populate(2, 3);
    EXPECT_EQ(Children(&bare), 0) << "no template, no manager";
    // The requested counts are kept even when no item could be made, whereas Clear sets them to
    // zero.
    EXPECT_EQ(bare.GetItemSum(), 3);
}

TEST_F(MatrixTest, PopulateReplacesTheItemsAndKeepsIdsDistinct)
{
    grid->Populate(1, 2);
    EXPECT_EQ(Children(grid), 2);
    EXPECT_EQ(grid->FindChild(2001), nullptr);
    grid->Clear();
    EXPECT_EQ(Children(grid), 0);
    EXPECT_EQ(grid->GetItemSum(), 0);
    EXPECT_EQ(grid->GetGroupSum(), 0);

    // Item 1000 of group 0 would share the id 2001 with item 0 of group 1.
    grid->Populate(2, 1000);
    EXPECT_EQ(grid->GetItemSum(), WidgetMatrix::kMaxItems);
    EXPECT_EQ(Children(grid), 2 * WidgetMatrix::kMaxItems);
    // Id 2001 has to be the first item of the second group, at 10 + 50 = 60; an item of the first
    // group would lie at 10.
    EXPECT_EQ(Corner(grid, 2001).y, 60);
    EXPECT_EQ(log.Count("Widget matrix [Grid] asked for 2 groups of 1000 items, holds 2 of 999."),
              1u);
    // A negative count creates nothing, but the old items are still removed.
    grid->Populate(-1, 3);
    EXPECT_EQ(Children(grid), 0);
}

TEST_F(MatrixTest, PopulateCreatesWholeGroupsUpToTheWidgetLimit)
{
    const int items = WidgetMatrix::kMaxItems;
    // Integer division drops the remainder: a last group is not cut short to use up the limit.
    const int groups = WidgetMatrix::kMaxWidgets / items;
    grid->Populate(groups + 6, items);
    EXPECT_EQ(grid->GetGroupSum(), groups);
    EXPECT_EQ(Children(grid), groups * items);
    EXPECT_EQ(log.Count("Widget matrix [Grid] asked for " + std::to_string(groups + 6) +
                        " groups of 999 items, holds " + std::to_string(groups) + " of 999."),
              1u);
    grid->Populate(WidgetMatrix::kMaxWidgets + 1, 1);
    EXPECT_EQ(Children(grid), WidgetMatrix::kMaxWidgets);
}

// Matrices of matrices multiply their counts: the limit holds for everything an item contains.
TEST_F(MatrixTest, ItemsThatAreMatricesCountWithEverythingInside)
{
    WidgetMatrix outer;
    outer.SetName("Outer");
    outer.SetTemplate(&manager, "Row");
    outer.Populate(100, 1);
    // The matrix stops after the item that takes the total past the limit. With a limit of 250,
    // for instance, two rows make 200, a third is still built, and it ends at 300.
    const int items = WidgetMatrix::kMaxWidgets / 100 + 1; // 100 widgets each, the row included
    // Only the rows are direct children; the message counts their cells as well.
    EXPECT_EQ(Children(&outer), items);
    EXPECT_EQ(log.Count("Widget matrix [Outer] stops after " + std::to_string(items) +
                        " items, which hold " + std::to_string(items * 100) + " widgets."),
              1u);
}

} // namespace
