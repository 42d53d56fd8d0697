/*
 * Checks that ControlIdName gives names only for numbers in the table, and that after
 * DefineControlIdMacros the $NAME$ of an id from NONE to BTN_END expands to its decimal value.
 */
#include <gtest/gtest.h>

#include "app/control_id.h"
#include "render_engine/core/resource_manager.h"

#include <string>

namespace {

TEST(ControlId, NamesEveryValueAndNothingElse)
{
    EXPECT_STREQ(ControlIdName(NOTHING), "NOTHING");
    EXPECT_STREQ(ControlIdName(LBL_INSTALL_STATUS), "LBL_INSTALL_STATUS");
    EXPECT_STREQ(ControlIdName(BTN_SET_FRONTPAGE), "BTN_SET_FRONTPAGE");
    EXPECT_STREQ(ControlIdName(IDS_SUM), "IDS_SUM");
    EXPECT_STREQ(ControlIdName(-1), "");
    EXPECT_STREQ(ControlIdName(IDS_SUM + 1), "");
}

TEST(ControlId, MacrosGiveTheDecimalValuesFromNoneToBtnEnd)
{
    RenderEngine::ResourceManager manager;
    RenderEngine::CurrentManager = &manager;
    const char script[] = "{}";
    // The length leaves out the terminating zero, so just the two braces are loaded.
    ASSERT_TRUE(manager.LoadScript(script, sizeof script - 1));
    DefineControlIdMacros();
    for (int id = NONE; id <= BTN_END; ++id) {
        std::string macro = std::string("$") + ControlIdName(id) + "$";
        EXPECT_EQ(manager.InternalString(macro), std::to_string(id)) << macro;
    }
    // The two ends of the table are no macros.
    EXPECT_EQ(manager.InternalString("$NOTHING$"), "");
    EXPECT_EQ(manager.InternalString("$IDS_SUM$"), "");
    // The pointer is global and the manager local, so it is cleared before the manager is
    // destroyed.
    RenderEngine::CurrentManager = nullptr;
}

} // namespace
