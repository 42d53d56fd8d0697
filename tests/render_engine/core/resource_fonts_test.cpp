/*
 * Loads a script with two font items and reads each created font back through GetObjectA, so the
 * checks see the values Windows holds rather than the script's.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "render_engine/core/resource_manager.h"

using namespace RenderEngine;

namespace {

// Weight 7 must come out as 700 and the angle 90 as 900 tenths of a degree; Width is no number, so
// it stays 0.
const char kFonts[] = R"({
    "Font": {
        "fntFace": { "FontName": "Arial" },
        "fntBold": { "Height": 14, "Weight": 7, "Italic": true, "Roation": 90, "Width": "x" }
    }
})";

LOGFONTA Describe(HFONT__* font)
{
    LOGFONTA description = {};
    EXPECT_NE(font, nullptr);
    EXPECT_EQ(GetObjectA(font, sizeof description, &description), int(sizeof description));
    return description;
}

TEST(ResourceFonts, KeysKeepTheirDefaultsWhenAbsentOrUnreadable)
{
    ResourceManager manager;
    ASSERT_TRUE(manager.LoadScript(kFonts, sizeof kFonts - 1));

    LOGFONTA face = Describe(manager.GetFont("fntFace"));
    EXPECT_EQ(face.lfHeight, 12);
    EXPECT_STREQ(face.lfFaceName, "Arial");
    EXPECT_EQ(face.lfWeight, 0);

    LOGFONTA bold = Describe(manager.GetFont("fntBold"));
    EXPECT_STREQ(bold.lfFaceName, "宋体");
    EXPECT_EQ(bold.lfHeight, 14);
    EXPECT_EQ(bold.lfWidth, 0);
    EXPECT_EQ(bold.lfWeight, 700);
    EXPECT_EQ(bold.lfItalic, 1);
    EXPECT_EQ(bold.lfEscapement, 900);
    EXPECT_EQ(manager.GetFont("fntBold"), manager.GetFont("fntBold"));

    // The handle is kept over ClearCaches; GetObjectA returns 0 for it once the font is deleted.
    HFONT__* cached = manager.GetFont("fntFace");
    manager.ClearCaches();
    EXPECT_EQ(GetObjectA(cached, sizeof face, &face), 0) << "cleared fonts are deleted";
}

} // namespace
