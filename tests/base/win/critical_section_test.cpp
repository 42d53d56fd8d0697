#include "base/win/critical_section.h"

#include <gtest/gtest.h>

namespace {

struct Shared {
    BaseWin::CriticalSection section;
    bool taken = false;
};

DWORD WINAPI TakeTheLock(void* argument)
{
    Shared* shared = static_cast<Shared*>(argument);
    BaseWin::CriticalSectionLock lock(shared->section);
    shared->taken = true;
    return 0;
}

// A lock left at the end of its scope lets another thread in. A missing Leave would block the
// other thread: the wait is only there so that such a fault fails instead of hanging the run.
TEST(CriticalSectionLock, LetsAnotherThreadInAfterItsScope)
{
    Shared shared;
    {
        BaseWin::CriticalSectionLock lock(shared.section);
        BaseWin::CriticalSectionLock again(shared.section); // the owner may enter again
    }
    HANDLE thread = CreateThread(nullptr, 0, TakeTheLock, &shared, 0, nullptr);
    ASSERT_TRUE(thread);
    EXPECT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_TRUE(shared.taken);
}

} // namespace
