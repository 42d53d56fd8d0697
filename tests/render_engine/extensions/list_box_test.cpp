/*
 * Checks the list box's paging, scrolling, selection and item limit without any real text output.
 * The fixture swaps in a list box whose text surface records each row's text and top, so a test
 * fills a box, renders it directly or through a frame, and then reads back rows, indices and
 * pixels. Frame puts the mouse state into the target, updates the widgets and composes the canvas,
 * and clicks reported by the layer land in a shared recorder. Rows are a fixed 20 pixels per line
 * plus 4 of spacing, which makes the expected positions plain arithmetic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/extensions/list_box.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/test_texture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::Clicks;
using TestSupport::TestCanvasTarget;
using TestSupport::TestTexture;

namespace {

// Rows are 20 pixels high per line ("<br>" starts another line); what is drawn is recorded.
class RecordingSurface : public ListTextSurface {
public:
    struct Row {
        std::string text;
        int top;
    };
    // Starts a new recording, so rows holds what was drawn since the last Begin.
    bool Begin(int, int, int, const ListTextStyle&) override
    {
        rows.clear();
        return true;
    }
    int Measure(const std::string& text, int, int, int) override
    {
        int lines = 1;
        // Each tag found adds a line: one tag gives 40 pixels, six give 7 * 20 = 140, more than
        // the 100-pixel box.
        for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + 1))
            ++lines;
        return 20 * lines;
    }
    void Draw(const std::string& text, int top, int, int, int) override
    {
        rows.push_back({text, top});
    }
    void End() override {}
    // No bitmap means no text pixels on the canvas; the rows are checked through the recording.
    HBITMAP GetBitmap() override { return nullptr; }

    std::vector<Row> rows;
};

class RecordingListBox : public ListBox {
public:
    static Widget* Make() { return new RecordingListBox; }
    RecordingSurface* surface = nullptr;

protected:
    ListTextSurface* NewTextSurface() override { return surface = new RecordingSurface; }
};

// Each part of the scroll bar has its own colour, so one pixel tells which part covers it.
constexpr Pixel kBlack = 0x0000, kUp = 0x001F, kDown = 0x07E0, kCap = 0xF800, kMiddle = 0xFFE0;

// The list box is 60x100 at (10, 10); its scroll bar column is 10 wide at x 60, the buttons are
// 10x10 and the thumb's caps 4 high.
const char kScript[] = R"({
    "Animation": {
        "aniUp": { "Sprites": "up%d", "SpritesRange": "0,3" },
        "aniDown": { "Sprites": "down%d", "SpritesRange": "0,3" },
        "aniThumb": { "Sprites": "thumb%d", "SpritesRange": "0,2" }
    },
    "Widget": {
        "Main": { "Sprite": "black", "TileMode": 3, "Widgets": ["List", "Plain"] },
        "List": { "Type": "ListBox", "ID": 7, "Rect": "10, 10, 60, 100", "LineSpacing": 4,
                  "TextFormat": "16 + 1024", "ScrollUpAnimation": "aniUp",
                  "ScrollDownAnimation": "aniDown", "ScrollThumbAnimation": "aniThumb" },
        "Plain": { "Type": "ListBox", "ID": 8, "Rect": "80, 10, 40, 100", "LineSpacing": 4,
                   "MaxItemSum": "2 + 3", "Items": ["i0", "i1", "i2", "i3", "i4", "i5", "i6"] }
    }
})";

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestTexture::Pictures() = {
            {"black", {16, 16, kBlack}}, {"up0", {10, 10, kUp}},       {"up1", {10, 10, kUp}},
            {"up2", {10, 10, kUp}},      {"up3", {10, 10, kUp}},       {"down0", {10, 10, kDown}},
            {"down1", {10, 10, kDown}},  {"down2", {10, 10, kDown}},   {"down3", {10, 10, kDown}},
            {"thumb0", {10, 4, kCap}},   {"thumb1", {10, 4, kMiddle}}, {"thumb2", {10, 4, kCap}}};
        manager.SetTextureConstructor(TestTexture::Make);
        RegisterBuiltinTypes(manager);
        // Has to follow RegisterBuiltinTypes, so that the name ListBox makes the recording class;
        // the casts to RecordingListBox below are unchecked and depend on it.
        manager.RegisterWidgetType("ListBox", RecordingListBox::Make);
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
        rectangle view = {0, 0, 128, 128};
        target.Create(nullptr, &manager, false, &view);
        layer = new WidgetLayer;
        layer->SetName("Main");
        layer->SetClickCallback(&clicks, Clicks::Record);
        target.PushLayer(layer);
        list = static_cast<RecordingListBox*>(layer->FindChild(7));
        plain = static_cast<RecordingListBox*>(layer->FindChild(8));
        ASSERT_TRUE(list && plain);
    }
    // Replaces the items by item0, item1 and so on; tail is appended to the last one alone, to
    // make it taller.
    void Fill(ListBox* box, int count, const std::string& tail = "")
    {
        box->ClearItems();
        for (int i = 0; i < count; ++i)
            box->AddItem("item" + std::to_string(i) + (i == count - 1 ? tail : ""));
    }
    void Frame(int x, int y, bool left)
    {
        target.MoveTo(x, y);
        target.left = left;
        target.Update(0.05f);
        target.PresentBlocks([](void*, const WCanvasBlock&, int32_t, int32_t) { return true; },
                             nullptr);
    }
    // Press and release at (x, y) in two frames.
    void Click(int x, int y)
    {
        Frame(x, y, true);
        Frame(x, y, false);
    }
    Pixel At(int x, int y) { return target.GetCanvas()->RowPixels(y)[x]; }
    std::vector<int> Tops(RecordingListBox* box)
    {
        std::vector<int> tops;
        for (const auto& row : box->surface->rows)
            tops.push_back(row.top);
        return tops;
    }

    ResourceManager manager;
    TestCanvasTarget target;
    WidgetLayer* layer = nullptr;
    Clicks clicks;
    RecordingListBox *list = nullptr, *plain = nullptr;
};

TEST_F(ListBoxTest, ReadsItsKeys)
{
    EXPECT_FALSE(list->IsStatic());
    EXPECT_EQ(list->GetLineSpacing(), 4);
    // The key is an expression: 16 + 1024 = 1040, from which 1024 is removed.
    EXPECT_EQ(list->GetTextFormat(), 16) << "the measuring flag is cleared";
    EXPECT_EQ(plain->GetMaxItems(), 5);
    // Seven items into room for five: the oldest go while the list is full.
    EXPECT_EQ(plain->GetItems(), (std::vector<std::string>{"i2", "i3", "i4", "i5", "i6"}));
    EXPECT_FALSE(plain->GetUpButton().IsVisible()) << "no scroll bar without its animations";
}

TEST_F(ListBoxTest, PagesByTheRowsThatFit)
{
    // tops are the rows drawn, visible the rows counted. Four rows end at 2 + 4 * 24 = 98, inside
    // the box's 100, so a fifth still starts within it at 98.
    struct Case {
        int items;
        std::vector<int> tops;
        int visible;
    } cases[] = {
        // Rows of 20 plus 4 from top 2: the fifth row ends below the box and counts as shown...
        {10, {2, 26, 50, 74, 98}, 5},
        // ...unless it is the last item, which is then drawn cut off but not counted.
        {5, {2, 26, 50, 74, 98}, 4},
        {4, {2, 26, 50, 74}, 4},
        {0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        Fill(list, c.items);
        // Renders without a frame of the target. The cases share one list, so the empty one also
        // shows that the rows of the case before are gone.
        list->RenderItems();
        EXPECT_EQ(Tops(list), c.tops);
        EXPECT_EQ(list->GetLineHeights(), std::vector<int>(c.visible, 24));
    }
}

TEST_F(ListBoxTest, TheScrollBarShowsWhetherEverythingFits)
{
    Fill(list, 4);
    Frame(0, 0, false);
    EXPECT_TRUE(list->GetUpButton().IsVisible());
    EXPECT_FALSE(list->GetDownButton().IsEnabled()) << "four rows fit";
    EXPECT_FALSE(list->GetThumb().IsVisible());
    EXPECT_EQ(At(65, 12), kUp);
    EXPECT_EQ(At(65, 105), kDown);

    Fill(list, 5);
    Frame(0, 0, false);
    EXPECT_TRUE(list->GetDownButton().IsEnabled()) << "the cut-off last row can be scrolled to";
    ASSERT_TRUE(list->GetThumb().IsVisible());
    // Track: 100 - 10 - 2 * 4 - 10 = 72; thumb 4 of 5 rows: 57 + 8 caps, below the up button.
    const rectangle thumb = list->GetThumb().GetRect();
    EXPECT_EQ(thumb.x, 60);
    EXPECT_EQ(thumb.y, 20);
    EXPECT_EQ(thumb.width, 10);
    EXPECT_EQ(thumb.height, 65);
    // The thumb covers y 20 to 84: caps at 20 to 23 and 81 to 84, the middle picture between them,
    // and the background from 85 on.
    EXPECT_EQ(At(65, 21), kCap);
    EXPECT_EQ(At(65, 50), kMiddle);
    EXPECT_EQ(At(65, 83), kCap);
    EXPECT_EQ(At(65, 86), kBlack);
}

TEST_F(ListBoxTest, ScrollButtonsScrollByOneItemOnTheirClick)
{
    Fill(list, 10);
    Frame(0, 0, false);
    ASSERT_EQ(list->GetVisibleLines(), 5);
    Click(65, 105);
    EXPECT_EQ(list->GetTopIndex(), 1);
    // The press at y 105 is 95 below the box's top, and 95 / 24 gives row 3.
    EXPECT_EQ(list->GetSelected(), 3) << "the press fell through to the row at its height";
    Click(65, 105);
    Click(65, 105);
    EXPECT_EQ(list->GetTopIndex(), 3);
    Frame(0, 0, false);
    EXPECT_EQ(list->surface->rows.front().text, "item3");

    Frame(65, 12, true);
    EXPECT_EQ(list->GetSelected(), 3) << "the first visible row";
    EXPECT_EQ(list->GetTopIndex(), 3) << "a press alone does not scroll";
    Frame(30, 60, false);
    EXPECT_EQ(list->GetTopIndex(), 3) << "released off the button: no click";
    Click(65, 12);
    EXPECT_EQ(list->GetTopIndex(), 2);
    for (int i = 0; i < 4; ++i)
        Click(65, 12);
    EXPECT_EQ(list->GetTopIndex(), 0) << "stops at the first item";

    for (int i = 0; i < 10; ++i)
        Click(65, 105);
    // Items 6 to 9 take 4 * 24 = 96 pixels and fit, so 10 - 4 = 6 is the last top index.
    EXPECT_EQ(list->GetTopIndex(), 6) << "stops once the last item is shown";
    // Compares with as many sevens as there were reports: every id is the list's own, never one of
    // a button.
    EXPECT_EQ(clicks.ids, std::vector<int>(clicks.ids.size(), 7));
}

TEST_F(ListBoxTest, PressOnTheTextSelectsTheRowAndReportsThePress)
{
    Fill(plain, 4);
    Frame(0, 0, false);
    // Hits count in steps of 24 from the box's top at y 10, not from the first row's drawn top 2
    // pixels lower: y 33 is 23 down and row 0, y 34 is 24 down and row 1. y 108 is 98 down, past
    // the fourth row's end at 96, and keeps the selection.
    struct Case {
        int y, selected;
    } cases[] = {{11, 0}, {33, 0}, {34, 1}, {105, 3}, {108, 3}}; // below the rows: unchanged
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        clicks.ids.clear();
        Frame(90, c.y, true);
        EXPECT_EQ(plain->GetSelected(), c.selected);
        EXPECT_EQ(clicks.ids, std::vector<int>{8});
        Frame(90, c.y, false);
    }
}

TEST_F(ListBoxTest, TheThumbIsDraggedBetweenTheButtonsInItsColumn)
{
    Fill(list, 10);
    Frame(0, 0, false);
    const rectangle start = list->GetThumb().GetRect();
    ASSERT_EQ(start.y, 20);
    ASSERT_EQ(start.height, 44); // 5 of 10 rows of the 72 track, and the caps
    // Grab the thumb 5 pixels below its top and pull it up and to the left.
    Frame(65, 25, true);
    // Keeping the 5-pixel grab offset would put the thumb at y -5; it is held at 20.
    Frame(30, 0, true);
    rectangle thumb = list->GetThumb().GetRect();
    EXPECT_EQ(thumb.x, 60) << "back in the scroll bar's column";
    EXPECT_EQ(thumb.y, 20) << "not above the up button";
    EXPECT_EQ(list->GetTopIndex(), 0);

    Frame(30, 127, true);
    thumb = list->GetThumb().GetRect();
    EXPECT_EQ(thumb.x, 60);
    EXPECT_EQ(thumb.y, 100 - 44) << "not below the down button";
    // (56 - 10 - 10) * 10 + 1 over 72: item 5; items 5 to 8 are shown in full.
    EXPECT_EQ(list->GetTopIndex(), 5);
    // Near the end one row less is counted, so the thumb shrinks during the drag: 4 * 72 / 10 =
    // 28, plus 8 for the caps.
    EXPECT_EQ(list->GetThumb().GetRect().height, 4 * 72 / 10 + 8);

    Frame(65, 60, true);
    EXPECT_EQ(list->GetThumb().GetRect().y, 55);
    // (55 - 10 - 10) * 10 + 1 = 351, and 351 / 72 gives 4.
    EXPECT_EQ(list->GetTopIndex(), 4);
    Frame(65, 60, false);
    Frame(65, 127, false);
    EXPECT_EQ(list->GetThumb().GetRect().y, 20 + 4 * 72 / 10) << "placed by the top index again";
}

TEST_F(ListBoxTest, EnsureVisibleScrollsAsLittleAsNeeded)
{
    Fill(list, 10);
    list->RenderItems();
    list->EnsureVisible(7);
    // Five rows are counted, so from top 3 the items 3 to 7 are shown.
    EXPECT_EQ(list->GetTopIndex(), 3);
    list->EnsureVisible(5);
    EXPECT_EQ(list->GetTopIndex(), 3) << "already shown";
    list->EnsureVisible(1);
    EXPECT_EQ(list->GetTopIndex(), 1);
    // Indices outside 0 to 9 are ignored.
    list->EnsureVisible(-1);
    list->EnsureVisible(10);
    EXPECT_EQ(list->GetTopIndex(), 1);

    // An item taller than the box: one pass, then it stays where it is.
    Fill(list, 3, "<br><br><br><br><br><br>");
    list->RenderItems();
    list->EnsureVisible(2);
    EXPECT_EQ(list->GetTopIndex(), 2);
    EXPECT_EQ(list->GetVisibleLines(), 0);
}

TEST_F(ListBoxTest, DroppingOldItemsKeepsTheTopAndSelectionOnTheirItems)
{
    Fill(plain, 4); // i0..i3 replaced by item0..item3
    Frame(0, 0, false);
    plain->SetTopIndex(3);
    // With item 3 on top, a press in the first row selects item 3.
    Frame(90, 11, true);
    Frame(90, 11, false);
    ASSERT_EQ(plain->GetSelected(), 3);
    // Trimming leaves room for one more item: a limit of 3 keeps 2. Two items go from the front,
    // so both indices drop from 3 to 1.
    plain->SetMaxItems(3); // keeps item2, item3
    EXPECT_EQ(plain->GetItems(), (std::vector<std::string>{"item2", "item3"}));
    EXPECT_EQ(plain->GetTopIndex(), 1);
    EXPECT_EQ(plain->GetSelected(), 1) << "still item3";
    plain->SetMaxItems(1);
    EXPECT_TRUE(plain->GetItems().empty());
    EXPECT_EQ(plain->GetTopIndex(), 0);
    EXPECT_EQ(plain->GetSelected(), -1);
    // A limit below 1 is raised to 1.
    plain->SetMaxItems(0);
    EXPECT_EQ(plain->GetMaxItems(), 1);

    Fill(list, 8);
    list->SetMaxItems(5);
    EXPECT_EQ(list->GetItems(), (std::vector<std::string>{"item4", "item5", "item6", "item7"}));
}

} // namespace
