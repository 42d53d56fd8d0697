// The installer's skin as the build stages it (GBK ui.json and its pictures): the window layout the
// program and its tests rely on, the ids, screens and sprites the program looks up, and pictures
// that fit the widgets showing them. A designer who moves a button or redraws a picture at another
// size finds out here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/control_id.h"
#include "render_engine/core/animation.h"
#include "render_engine/core/decoded_texture.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/resource_package.h"
#include "render_engine/core/texture_interface.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/raster/w_bitmap.h"
#include "render_engine/widgets/button.h"
#include "render_engine/widgets/image.h"
#include "render_engine/widgets/label.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/core/log_capture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::LogCapture;
using TestSupport::UpdateOnlyTarget;

namespace {

constexpr int kLayer = 0;          // "owner" of the widgets straight on the window
// In 5-6-5 bits this is full red and full blue without green: 31 << 11 | 31.
constexpr Pixel kMaskKey = 0xF81F; // magenta, cut out of the window and transparent in pictures

// Colour-keyed pictures show the key colour as holes.
int CountKeyPixels(const DecodedTexture* texture, const rectangle& area)
{
    // The result is also 0 when there is no picture, or when it has an alpha channel and so does
    // not use the key colour.
    const WBitmap* picture = texture->GetPicture();
    if (!picture || texture->HasAlpha())
        return 0;
    int count = 0;
    // Nothing is clipped here, so area must lie inside the picture. That is why the mask test
    // asserts the picture's size before counting, and the other tests pass the texture's own size.
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x)
            count += picture->RowPixels(y)[x] == kMaskKey;
    }
    return count;
}

// One expected widget, as a row of kLayout. Find looks it up under owner, by id or, when id is 0,
// by name. rect counts from the window's corner even for a widget on a panel: quick install at y
// 321 sits 30 pixels below the top of its panel at 291.
struct Placed {
    const char* what;
    int owner;        // panel id, or kLayer
    int id;           // 0 for a widget the program does not look up: found by script name
    const char* name; // script name
    rectangle rect;   // window coordinates
};

// The layout of the window, in window coordinates.
const Placed kLayout[] = {
    {"close", kLayer, BTN_CLOSE, "btnClose", {614, 5, 27, 22}},
    {"minimise", kLayer, BTN_MINIMIZE, "btnMinimize", {584, 5, 27, 22}},
    {"quick install", PNL_BEGIN, BTN_INSTALL, "btnInstall", {217, 321, 212, 71}},
    {"agree tick box", PNL_BEGIN, BTN_AGREE_LICENSE, "chkAgreeLicense", {20, 412, 120, 16}},
    {"agreement link", PNL_BEGIN, BTN_READ_LICENSE, "btnReadLicense", {140, 412, 80, 16}},
    {"custom install", PNL_BEGIN, BTN_CUSTOM_INSTALL, "btnCustomInstall", {536, 409, 90, 24}},
    {"folder label", PNL_CUSTOM, 0, "lblDirPrompt", {120, 311, 300, 20}},
    {"edit box frame", PNL_CUSTOM, 0, "imgDirFrame", {120, 343, 330, 26}},
    {"change folder", PNL_CUSTOM, BTN_CHANGE_DIR, "btnChangeDir", {456, 343, 70, 26}},
    {"back", PNL_CUSTOM, BTN_PREV_STEP, "btnPrevStep", {180, 391, 100, 32}},
    {"next", PNL_CUSTOM, BTN_NEXT_STEP, "btnNextStep", {366, 391, 100, 32}},
    {"slide show", PNL_INSTALL, 0, "imgSlides", {0, 291, 646, 90}},
    {"progress label", PNL_INSTALL, LBL_INSTALL_STATUS, "lblInstallStatus", {73, 389, 499, 18}},
    {"progress background", PNL_INSTALL, 0, "imgProgressBack", {73, 411, 499, 12}},
    {"progress bar", PNL_INSTALL, 0, "imgProgressBar", {73, 411, 499, 12}},
    {"finished picture", PNL_END, 0, "imgFinished", {0, 301, 646, 60}},
    {"start lobby", PNL_END, BTN_START_GAME, "btnStartGame", {217, 361, 212, 71}},
    {"start-page tick box", PNL_END, BTN_SET_FRONTPAGE, "chkSetFrontpage", {20, 416, 120, 16}},
};

struct Screen {
    const char* name;
    int id;
    bool visibleAtStart;
};
// The panels share one rectangle, so just one of them starts visible.
const Screen kScreens[] = {
    {"pnl_01", PNL_BEGIN, true},
    {"pnl_02", PNL_CUSTOM, false},
    {"pnl_03", PNL_INSTALL, false},
    {"pnl_04", PNL_END, false},
};

// Exact in all four fields: a shift of one pixel is a difference.
bool SameRect(const rectangle& a, const rectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// Writes the fields in the order of the kLayout initialisers, so the actual rectangle in a failure
// message can be compared with its row directly.
std::string Show(const rectangle& r)
{
    return std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height);
}

// The layer as setup.exe builds it from the staged skin, in a 646 x 442 view.
class SkinLayoutTest : public ::testing::Test {
protected:
    // The order matters: types, texture constructor and current manager come before the script,
    // and the script before the layer. The working folder stays changed for the rest of the
    // process, so SKIN_PACKAGE_FOLDER has to hold from any folder. A failed ASSERT leaves this
    // method early; the test body is then skipped, but TearDown still runs.
    void SetUp() override
    {
        // Attached first, so that messages from the rest of the setup reach the log that
        // BuildsWithoutAnyMessage reads.
        log.Attach(manager);
        RegisterBuiltinTypes(manager);
        manager.SetTextureConstructor(DecodedTexture::Make);
        // LoadScriptFile and SetString below are static and are handed no manager, so the current
        // one is set ahead of them.
        CurrentManager = &manager;
        // As setup.exe reads a package beside it: names "img/ENTRY" from the open img.wcg.
        ASSERT_EQ(chdir(SKIN_PACKAGE_FOLDER), 0);
        auto* package = new ResourcePackage;
        manager.AddPackage(package);
        ASSERT_TRUE(package->Open("img.wcg"));
        ASSERT_TRUE(ResourceManager::LoadScriptFile("img/ui.json"));
        DefineControlIdMacros();
        // Picture names in the skin start with ${IMG}$; with this value ${IMG}$\bg.bmp leads to
        // img\bg.bmp.
        ResourceManager::SetString("{IMG}", "img");
        rectangle view = {0, 0, 646, 442};
        target.Create(nullptr, &manager, false, &view);
        layer = new WidgetLayer;
        // No widget is added by hand: the children the tests look for come from the script's entry
        // of this name. Script, control ids and the {IMG} string must therefore be in place by
        // now.
        layer->SetName("MainLayer");
        target.PushLayer(layer);
    }
    // The target goes down while the manager is still current. The pointer is then cleared because
    // manager is a member of the fixture and dies with it.
    void TearDown() override
    {
        target.Shutdown();
        CurrentManager = nullptr;
    }

    // Null both when no child has the id and when the child found is not a container.
    WidgetContainer* Owner(int id)
    {
        return id == kLayer ? layer : dynamic_cast<WidgetContainer*>(layer->FindChild(id));
    }
    // Looks at direct children only and returns the first match, or null.
    static Widget* ChildNamed(WidgetContainer* owner, const char* name)
    {
        for (Widget* child = owner->GetFirstChild(); child; child = child->GetNext()) {
            if (child->GetName() == name)
                return child;
        }
        return nullptr;
    }
    // Null when the panel or the widget is missing. Callers either assert on the result or let a
    // dynamic_cast carry the null on.
    Widget* Find(const Placed& placed)
    {
        WidgetContainer* owner = Owner(placed.owner);
        if (!owner)
            return nullptr;
        return placed.id ? owner->FindChild(placed.id) : ChildNamed(owner, placed.name);
    }
    // The widget of kLayout with the script name.
    Widget* Named(const std::string& name)
    {
        for (const Placed& placed : kLayout) {
            if (name == placed.name)
                return Find(placed);
        }
        return nullptr;
    }
    // Null for a null sprite as well as for a texture of another class, so one assertion on the
    // result covers both.
    static DecodedTexture* PictureOf(Sprite* sprite)
    {
        return sprite ? dynamic_cast<DecodedTexture*>(sprite->GetTexture()) : nullptr;
    }

    // Members are destroyed in reverse order, so the log outlives the manager it is attached to,
    // and the manager outlives the target.
    LogCapture log;
    ResourceManager manager;
    UpdateOnlyTarget target;
    // Set in SetUp and never deleted by the fixture.
    WidgetLayer* layer = nullptr;
};

TEST_F(SkinLayoutTest, BuildsWithoutAnyMessage)
{
    // The skin has already been loaded in SetUp. Each message becomes a failure of its own, so one
    // run lists them all.
    for (const auto& entry : log.entries)
        ADD_FAILURE() << entry.level << " " << entry.function << ": " << entry.text;
}

TEST_F(SkinLayoutTest, WindowIsTheMaskPicture)
{
    EXPECT_TRUE(SameRect(layer->GetRect(), {0, 0, 646, 442})) << Show(layer->GetRect());
    DecodedTexture* mask = PictureOf(manager.GetSprite("${IMG}$\\bg.bmp"));
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->GetWidth(), 646);
    ASSERT_EQ(mask->GetHeight(), 442);
    // Curved corners: each corner pixel is cut, only a small square at each corner is, and the
    // four corners are cut alike.
    const int corner = 8;
    // Squares of 8 x 8 pixels; the last one starts at 638, 434.
    const rectangle corners[] = {
        {0, 0, corner, corner},
        {646 - corner, 0, corner, corner},
        {0, 442 - corner, corner, corner},
        {646 - corner, 442 - corner, corner, corner},
    };
    // The top left corner is the measure for the others. It must be above 0, or four uncut corners
    // would pass as alike.
    int cut = CountKeyPixels(mask, corners[0]);
    EXPECT_GT(cut, 0);
    for (const rectangle& area : corners) {
        EXPECT_EQ(CountKeyPixels(mask, area), cut) << Show(area);
        // A single pixel at the very corner of the window: for the square starting at 638, 434 it
        // is 645, 441.
        EXPECT_EQ(CountKeyPixels(mask, {area.x == 0 ? 0 : 645, area.y == 0 ? 0 : 441, 1, 1}), 1);
    }
    // Rules out holes elsewhere: with 10 cut pixels in each corner the whole picture must have 40,
    // and one stray pixel would make it 41.
    EXPECT_EQ(CountKeyPixels(mask, {0, 0, 646, 442}), 4 * cut);
}

TEST_F(SkinLayoutTest, ScreensArePanelsAcrossTheLowerWindow)
{
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Widget* panel = layer->FindChild(screen.id);
        ASSERT_NE(dynamic_cast<WidgetContainer*>(panel), nullptr);
        EXPECT_EQ(panel->GetName(), screen.name);
        // From y 291 the panel's 151 rows reach the window's lower edge at 442.
        EXPECT_TRUE(SameRect(panel->GetRect(), {0, 291, 646, 151})) << Show(panel->GetRect());
        EXPECT_EQ(panel->IsVisible(), screen.visibleAtStart);
        EXPECT_FALSE(panel->IsStatic());
    }
}

TEST_F(SkinLayoutTest, WidgetsSitWhereTheProgramExpectsThem)
{
    for (const Placed& placed : kLayout) {
        SCOPED_TRACE(placed.what);
        Widget* widget = Find(placed);
        ASSERT_NE(widget, nullptr) << "no " << placed.name << " with id " << placed.id;
        EXPECT_EQ(widget->GetName(), placed.name);
        // For a row found by name this checks that the widget has no id; for a row found by id,
        // the name check above is the one that adds something.
        EXPECT_EQ(widget->GetId(), placed.id);
        EXPECT_TRUE(SameRect(widget->GetRect(), placed.rect)) << Show(widget->GetRect());
        // Expected of widgets on the hidden panels too, so this is the widget's own flag and not
        // whether it can be seen at the moment.
        EXPECT_TRUE(widget->IsVisible());
        EXPECT_TRUE(widget->IsEnabled());
    }
}

// Everything else straight on the window is background, where the mouse drags the window.
TEST_F(SkinLayoutTest, OnlyTheWindowButtonsTakeTheMouseOutsideThePanels)
{
    for (Widget* child = layer->GetFirstChild(); child; child = child->GetNext()) {
        SCOPED_TRACE(child->GetName());
        int id = child->GetId();
        // Takes the panel ids as one unbroken range from PNL_BEGIN to PNL_END. A control id of
        // another kind placed between them would count as a panel here.
        bool known = id == BTN_CLOSE || id == BTN_MINIMIZE || (id >= PNL_BEGIN && id <= PNL_END);
        EXPECT_TRUE(known || child->IsStatic());
        // A new widget on the window that has an id fails here until it is added to the known
        // ones.
        EXPECT_TRUE(known || id == 0);
    }
}

TEST_F(SkinLayoutTest, ButtonsShowFourStatesAndTickBoxesTwoStartingTicked)
{
    for (const Placed& placed : kLayout) {
        auto* button = dynamic_cast<Button*>(Find(placed));
        // Skips labels and pictures. A missing widget is skipped as well;
        // WidgetsSitWhereTheProgramExpectsThem reports that one.
        if (!button)
            continue;
        SCOPED_TRACE(placed.what);
        bool tickBox = placed.id == BTN_AGREE_LICENSE || placed.id == BTN_SET_FRONTPAGE;
        Animation* animation = button->GetAnimation();
        ASSERT_NE(animation, nullptr);
        int frames = tickBox ? 2 : 4;
        EXPECT_EQ(animation->GetFrameCount(), frames);
        EXPECT_FALSE(button->IsTriggered()); // frame 0: a tick box shows ticked
        DecodedTexture* strip = PictureOf(animation);
        ASSERT_NE(strip, nullptr);
        // The frames lie side by side in one picture: quick install needs 4 x 212 = 848 by 71
        // pixels, a tick box 2 x 120 = 240 by 16.
        EXPECT_EQ(strip->GetWidth(), frames * placed.rect.width);
        EXPECT_EQ(strip->GetHeight(), placed.rect.height);
        EXPECT_EQ(CountKeyPixels(strip, {0, 0, strip->GetWidth(), strip->GetHeight()}), 0);
    }
}

// A click toggles a tick box; other buttons only press.
TEST_F(SkinLayoutTest, TickBoxesToggle)
{
    for (const Placed& placed : kLayout) {
        auto* button = dynamic_cast<Button*>(Find(placed));
        if (!button)
            continue;
        SCOPED_TRACE(placed.what);
        bool tickBox = placed.id == BTN_AGREE_LICENSE || placed.id == BTN_SET_FRONTPAGE;
        // Press and release at the top left pixel, which belongs to the button. The release is
        // what reports the click.
        button->OnLButton(true, placed.rect.x, placed.rect.y);
        EXPECT_TRUE(button->OnLButton(false, placed.rect.x, placed.rect.y));
        // Each test gets a freshly built layer, so the buttons start untriggered and a single
        // click leaves just the tick boxes triggered.
        EXPECT_EQ(button->IsTriggered(), tickBox);
    }
}

TEST_F(SkinLayoutTest, PicturesAreAsLargeAsTheirWidgets)
{
    for (const Placed& placed : kLayout) {
        auto* image = dynamic_cast<Image*>(Find(placed));
        // A label also passes the cast to Image, but its rectangle is room for text, not the size
        // of a picture.
        if (!image || dynamic_cast<Label*>(image))
            continue;
        SCOPED_TRACE(placed.what);
        Sprite* sprite = image->GetSprite();
        ASSERT_NE(sprite, nullptr);
        const auto* animation = dynamic_cast<Animation*>(sprite);
        // An animation made of separate sprites has each of them checked, as with the four slides
        // of 646 x 90. Anything else is checked as the one sprite it is.
        std::vector<Sprite*> pictures = animation && !animation->GetFrameSprites().empty()
                                            ? animation->GetFrameSprites()
                                            : std::vector<Sprite*>{sprite};
        for (Sprite* picture : pictures) {
            DecodedTexture* texture = PictureOf(picture);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetWidth(), placed.rect.width);
            EXPECT_EQ(texture->GetHeight(), placed.rect.height);
            EXPECT_EQ(CountKeyPixels(texture, {0, 0, texture->GetWidth(), texture->GetHeight()}),
                      0);
        }
    }
}

TEST_F(SkinLayoutTest, ProgressBarSpritesShareOneRectangle)
{
    Sprite* back = manager.GetSprite("spr进度条背景");
    Sprite* bar = manager.GetSprite("spr进度条");
    EXPECT_TRUE(SameRect(back->GetTextureRect(), {0, 0, 499, 12})) << Show(back->GetTextureRect());
    EXPECT_TRUE(SameRect(bar->GetTextureRect(), {0, 0, 499, 12})) << Show(bar->GetTextureRect());
    // Compared by pointer: the widget must show the very sprite the manager returns for the name,
    // not an equal one.
    EXPECT_EQ(static_cast<Image*>(Named("imgProgressBack"))->GetSprite(), back);
    EXPECT_EQ(static_cast<Image*>(Named("imgProgressBar"))->GetSprite(), bar);
}

TEST_F(SkinLayoutTest, SlideShowChangesPictureEveryTenSeconds)
{
    auto* slides = dynamic_cast<Animation*>(static_cast<Image*>(Named("imgSlides"))->GetSprite());
    ASSERT_NE(slides, nullptr);
    EXPECT_TRUE(slides->IsPlaying());
    EXPECT_FLOAT_EQ(slides->GetFrameDuration(), 10.0f);
    // The order counts too: frame 0 is hd_01.bmp and frame 3 is hd_04.bmp.
    const std::vector<Sprite*>& frames = slides->GetFrameSprites();
    ASSERT_EQ(frames.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        std::string file = "hd_0" + std::to_string(i + 1) + ".bmp";
        EXPECT_EQ(frames[i], manager.GetSprite(("img\\" + file).c_str())) << file;
    }
}

// The build converts the script to GBK, as the literal here is; the program sets the status text.
TEST_F(SkinLayoutTest, LabelsHoldGbkTexts)
{
    auto* prompt = dynamic_cast<Label*>(Named("lblDirPrompt"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetCaption(), "请选择游戏安装目录");
    auto* status = dynamic_cast<Label*>(Named("lblInstallStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->IsAutoSize()) << "the text must not resize the label";
}

TEST_F(SkinLayoutTest, FolderEditBoxLiesInsideItsFrame)
{
    // A named rectangle of the script, not a widget. It leaves 5 pixels of the frame free at the
    // left and right (125 to 445 within 120 to 450) and 4 above and below (347 to 365 within 343
    // to 369).
    rectangle edit = manager.GetRect("rcDirEdit");
    EXPECT_TRUE(SameRect(edit, {125, 347, 320, 18})) << Show(edit);
    rectangle frame = Named("imgDirFrame")->GetRect();
    EXPECT_GE(edit.x, frame.x);
    EXPECT_GE(edit.y, frame.y);
    EXPECT_LE(edit.x + edit.width, frame.x + frame.width);
    EXPECT_LE(edit.y + edit.height, frame.y + frame.height);
}

} // namespace
