#include "base/win/window_dc.h"

#include "base/win/unique_handle.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectedObject, SelectsThePreviousObjectBackAtTheEndOfItsScope)
{
    BaseWin::WindowDC screen(nullptr);
    ASSERT_TRUE(screen);
    BaseWin::UniqueMemoryDC dc(CreateCompatibleDC(screen.Get()));
    ASSERT_TRUE(dc);
    HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_BITMAP);
    BaseWin::UniqueGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), 4, 4));
    ASSERT_TRUE(bitmap);
    {
        BaseWin::SelectedObject selected(dc.Get(), bitmap.Get());
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
}

TEST(SelectedObject, RestoreSelectsThePreviousObjectBackOnce)
{
    BaseWin::WindowDC screen(nullptr);
    BaseWin::UniqueMemoryDC dc(CreateCompatibleDC(screen.Get()));
    HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_BITMAP);
    BaseWin::UniqueGdiObject<HBITMAP> first(CreateCompatibleBitmap(screen.Get(), 4, 4));
    BaseWin::UniqueGdiObject<HBITMAP> second(CreateCompatibleBitmap(screen.Get(), 4, 4));
    {
        BaseWin::SelectedObject selected(dc.Get(), first.Get());
        selected.Restore();
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
        SelectObject(dc.Get(), second.Get());
    }
    // The end of the scope leaves what was selected after the restore alone.
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), second.Get());
    SelectObject(dc.Get(), original);
}

TEST(SelectedObject, SelectsNothingForANullObject)
{
    BaseWin::WindowDC screen(nullptr);
    BaseWin::UniqueMemoryDC dc(CreateCompatibleDC(screen.Get()));
    HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_FONT);
    {
        BaseWin::SelectedObject selected(dc.Get(), nullptr);
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), original);
}

TEST(UniqueMemoryDC, DeletesTheDeviceContext)
{
    BaseWin::WindowDC screen(nullptr);
    HDC dc = CreateCompatibleDC(screen.Get());
    ASSERT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    {
        BaseWin::UniqueMemoryDC owner(dc);
    }
    EXPECT_EQ(GetObjectType(dc), 0u);
}

} // namespace
