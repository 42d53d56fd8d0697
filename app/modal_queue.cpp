#include "app/modal_queue.h"

#include <deque>
#include <utility>

namespace {

std::deque<std::function<void()>> queuedModals;
bool modalOpen = false;

} // namespace

void OpenModalLater(HWND window, std::function<void()> open)
{
    queuedModals.push_back(std::move(open));
    if (window && PostMessageA(window, kOpenModalMessage, 0, 0))
        return;
    OpenQueuedModals();
}

void OpenQueuedModals()
{
    if (modalOpen)
        return;
    modalOpen = true;
    while (!queuedModals.empty()) {
        std::function<void()> open = std::move(queuedModals.front());
        queuedModals.pop_front();
        open();
    }
    modalOpen = false;
}
