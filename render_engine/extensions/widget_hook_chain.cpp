/*
 * Splits widget calls by what they return. Notices pass through Both and reach each hook that is
 * set, while input questions pass through First and end at the first true answer. Updates carry an
 * id and so have their own version of that rule. Loading fills the two hook slots from the chain's
 * keys, with loadingChains shared by nested loads to break cycles. A slot may stay null, so calls
 * test it before use.
 */
#include "render_engine/extensions/widget_hook_chain.h"

#include <algorithm>
#include <string>
#include <vector>

#include "render_engine/core/resource_manager.h"
#include "render_engine/widgets/skin_factory.h"

namespace RenderEngine {

namespace {

// The named chains whose keys are being read. A named hook is cached only after it has loaded,
// so a chain naming itself, directly or through other chains, would otherwise be created anew
// without end.
std::vector<std::string> loadingChains;

} // namespace

template <class Call> void WidgetHookChain::Both(Call call)
{
    if (hook1_)
        call(hook1_);
    if (hook2_)
        call(hook2_);
}

template <class Call> bool WidgetHookChain::First(Call call)
{
    // A stopped chain answers false without asking either hook. The || stops at the first true, so
    // the second hook never sees input that the first has taken.
    return IsPlaying() && ((hook1_ && call(hook1_)) || (hook2_ && call(hook2_)));
}

void WidgetHookChain::OnAttach(Widget* widget)
{
    // There is no IsPlaying test here or in OnDetach: a chain stopped between the two calls still
    // gives its hooks a matching pair.
    Both([&](WidgetHook* hook) { hook->OnAttach(widget); });
}

void WidgetHookChain::OnDetach(Widget* widget)
{
    Both([&](WidgetHook* hook) { hook->OnDetach(widget); });
}

WidgetHook* WidgetHookChain::LoadSubHook(ResourceManager* manager, const char* typeKey,
                                         const char* nameKey)
{
    WidgetHook* hook = nullptr;
    std::string type = manager->GetHookValue(GetName().c_str(), typeKey);
    if (!type.empty())
        hook = CreateWidgetHook(manager, type.c_str());
    std::string name = manager->GetHookValue(GetName().c_str(), nameKey);
    // Without a name the slot gets the hook made from the type, or null when that key is absent
    // too.
    if (name.empty())
        return hook;
    // If chain A names B and B names A, the list holds A and B while B's keys are read. A is then
    // found, and B's slot stays null.
    if (std::find(loadingChains.begin(), loadingChains.end(), name) != loadingChains.end()) {
        manager->Log("RenderEngine::WidgetHookChain::LoadHookProperties", kLogError,
                     "Hook chain [%s] contains itself.", name.c_str());
        return nullptr;
    }
    return GetWidgetHook(manager, name.c_str());
}

bool WidgetHookChain::LoadHookProperties(ResourceManager* manager, bool skip)
{
    if (!skip && manager) {
        // The name must be on the list before either slot is read and leave it after both. Nested
        // loads push and pop in between, so the last entry is this chain's own again at the pop.
        loadingChains.push_back(GetName());
        hook1_ = LoadSubHook(manager, "Hook1Type", "Hook1");
        hook2_ = LoadSubHook(manager, "Hook2Type", "Hook2");
        loadingChains.pop_back();
    }
    return WidgetHook::LoadHookProperties(manager, skip);
}

int WidgetHookChain::OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt)
{
    if (!IsPlaying())
        return 0;
    int id = hook1_ ? hook1_->OnUpdate(widget, target, x, y, dt) : 0;
    // In a frame where the first hook reports an id the second is not updated at all, so a hook
    // that adds up dt misses that frame.
    if (id == 0 && hook2_)
        id = hook2_->OnUpdate(widget, target, x, y, dt);
    return id;
}

void WidgetHookChain::OnNotify(Widget* widget)
{
    if (IsPlaying())
        Both([&](WidgetHook* hook) { hook->OnNotify(widget); });
}

void WidgetHookChain::OnActivate(Widget* widget)
{
    if (IsPlaying())
        Both([&](WidgetHook* hook) { hook->OnActivate(widget); });
}

void WidgetHookChain::OnRelease(Widget* widget)
{
    if (IsPlaying())
        Both([&](WidgetHook* hook) { hook->OnRelease(widget); });
}

void WidgetHookChain::SetHover(Widget* widget, bool hover)
{
    if (IsPlaying())
        Both([&](WidgetHook* hook) { hook->SetHover(widget, hover); });
}

bool WidgetHookChain::OnMouseMove(Widget* widget, int x, int y)
{
    return First([&](WidgetHook* hook) { return hook->OnMouseMove(widget, x, y); });
}

bool WidgetHookChain::OnLButton(Widget* widget, bool down, int x, int y)
{
    return First([&](WidgetHook* hook) { return hook->OnLButton(widget, down, x, y); });
}

bool WidgetHookChain::OnRButton(Widget* widget, bool down, int x, int y)
{
    return First([&](WidgetHook* hook) { return hook->OnRButton(widget, down, x, y); });
}

bool WidgetHookChain::OnWheel(Widget* widget, int delta)
{
    return First([&](WidgetHook* hook) { return hook->OnWheel(widget, delta); });
}

bool WidgetHookChain::OnEvent(Widget* widget, int a, int b)
{
    return First([&](WidgetHook* hook) { return hook->OnEvent(widget, a, b); });
}

} // namespace RenderEngine
