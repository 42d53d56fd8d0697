#include "app/modal_queue.h"

#include <deque>
#include <utility>

namespace {

struct QueuedModal {
    HWND window;
    std::function<void()> open;
};

std::deque<QueuedModal> queuedModals;
bool modalOpen = false;

// The front entry may open now: its window is still there and no modal window is over it.
// Entries of windows that are gone are dropped on the way.
bool FrontMayOpen()
{
    while (!queuedModals.empty()) {
        const HWND window = queuedModals.front().window;
        if (!window)
            return true;
        if (IsWindow(window))
            return IsWindowEnabled(window) != FALSE;
        queuedModals.pop_front();
    }
    return false;
}

} // namespace

void OpenModalLater(HWND window, std::function<void()> open)
{
    queuedModals.push_back({window, std::move(open)});
    if (window && PostMessageA(window, kOpenModalMessage, 0, 0))
        return;
    OpenQueuedModals();
}

void OpenQueuedModals()
{
    if (modalOpen)
        return;
    modalOpen = true;
    while (FrontMayOpen()) {
        std::function<void()> open = std::move(queuedModals.front().open);
        queuedModals.pop_front();
        open();
    }
    modalOpen = false;
}

void OnModalOwnerEnabled(HWND window, bool enabled)
{
    if (enabled && !queuedModals.empty())
        PostMessageA(window, kOpenModalMessage, 0, 0);
}

bool ModalWindowOpen()
{
    return modalOpen;
}
