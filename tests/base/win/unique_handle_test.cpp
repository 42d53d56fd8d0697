#include "base/win/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using BaseWin::UniqueFileHandle;
using BaseWin::UniqueGdiObject;
using BaseWin::UniqueKernelHandle;
using BaseWin::UniqueRegistryKey;

HANDLE NewEvent()
{
    return CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

// A closed handle is no longer known to the system.
bool IsOpen(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != 0;
}

TEST(UniqueHandle, ClosesItsHandleAtTheEndOfItsScope)
{
    HANDLE event = NewEvent();
    ASSERT_TRUE(IsOpen(event));
    {
        UniqueKernelHandle owner(event);
        EXPECT_TRUE(owner.IsValid());
        EXPECT_EQ(owner.Get(), event);
    }
    EXPECT_FALSE(IsOpen(event));
}

TEST(UniqueHandle, ResetClosesTheOldHandleAndKeepsTheNewOne)
{
    HANDLE first = NewEvent();
    HANDLE second = NewEvent();
    UniqueKernelHandle owner(first);
    owner.Reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
    EXPECT_EQ(owner.Get(), second);
    owner.Reset(second); // the same handle again stays open
    EXPECT_TRUE(IsOpen(second));
    owner.Reset();
    EXPECT_FALSE(IsOpen(second));
    EXPECT_FALSE(owner);
}

TEST(UniqueHandle, DetachGivesTheHandleUpOpen)
{
    HANDLE event = NewEvent();
    {
        UniqueKernelHandle owner(event);
        EXPECT_EQ(owner.Detach(), event);
        EXPECT_FALSE(owner.IsValid());
    }
    EXPECT_TRUE(IsOpen(event));
    CloseHandle(event);
}

TEST(UniqueHandle, MovesHandOwnershipOver)
{
    HANDLE first = NewEvent();
    HANDLE second = NewEvent();
    UniqueKernelHandle source(first);
    UniqueKernelHandle moved(std::move(source));
    EXPECT_FALSE(source.IsValid());
    EXPECT_EQ(moved.Get(), first);

    UniqueKernelHandle target(second);
    target = std::move(moved); // the target's own handle is closed
    EXPECT_FALSE(IsOpen(second));
    EXPECT_TRUE(IsOpen(first));
    EXPECT_EQ(target.Get(), first);
    EXPECT_FALSE(moved.IsValid());
}

TEST(UniqueHandle, ReceiveClosesTheHeldHandleBeforeTakingANewOne)
{
    HANDLE first = NewEvent();
    UniqueKernelHandle owner(first);
    HANDLE* slot = owner.Receive();
    EXPECT_FALSE(IsOpen(first));
    *slot = NewEvent();
    EXPECT_TRUE(IsOpen(owner.Get()));
}

TEST(UniqueHandle, AFileHandleIsEmptyAsInvalidHandleValue)
{
    UniqueFileHandle none;
    EXPECT_FALSE(none.IsValid());
    UniqueFileHandle missing(CreateFileA("C:\\no such folder\\no such file", GENERIC_READ, 0,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing.IsValid());
    UniqueKernelHandle kernel;
    EXPECT_FALSE(kernel.IsValid());
}

TEST(UniqueHandle, ClosesARegistryKey)
{
    HKEY key = nullptr;
    {
        UniqueRegistryKey owner;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, owner.Receive()),
                  ERROR_SUCCESS);
        key = owner.Get();
        EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
}

TEST(UniqueHandle, DeletesAGdiObject)
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    {
        UniqueGdiObject<HBRUSH> owner(brush);
        EXPECT_EQ(GetObjectType(owner.Get()), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(brush), 0u);
}

} // namespace
