// The base of every element of the skinned interface: id, script name, state flags, absolute
// rectangle in view coordinates, owner, position rule, hook and dirty flag. Its virtual
// operations are how containers, layers and the render target drive every widget.
#pragma once

#include <cstdint>
#include <string>

#include "render_engine/core/draw_target.h"

namespace RenderEngine {

class ITarget;
class ResourceManager;
class WidgetContainer;
class WidgetHook;

// The mouse is not available to the widget that receives this position.
constexpr int NoPosition = -10000;

// Anchor bits of a position rule, applied to the owner's rectangle.
enum PositionBase {
    kAnchorCentreX = 1,
    kAnchorRight = 2,
    kAnchorCentreY = 4,
    kAnchorBottom = 8,
};

class Widget {
public:
    enum Flag : uint32_t {
        kStatic = 0x01,
        kVisible = 0x02,
        kEnabled = 0x04,
        kFocused = 0x08,
        kAutoSize = 0x10,
        kAutoPosition = 0x20,
        kUpdating = 0x40,
        kContainer = 0x80,
        kLayer = 0x100,
    };

    Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // The hook is left alone: Release detaches it before deletion.
    virtual ~Widget() = default;
    // Reads the keys every widget definition may carry; positionOnly reads only the size and
    // position keys again.
    virtual bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly);
    virtual void Draw(ITarget* target) = 0;
    // A non-zero result is the id of a clicked widget.
    virtual int OnUpdate(ITarget* target, int x, int y, float dt);
    virtual void OnNotify();
    virtual void OnActivate();
    // Tells the hook and detaches it; called before the widget is deleted.
    virtual void Release();
    virtual bool IsReady() { return true; }
    virtual void SetHover(bool hover);
    // The mouse handlers return true to report a click.
    virtual bool OnMouseMove(int x, int y);
    virtual bool OnLButton(bool down, int x, int y);
    virtual bool OnRButton(bool down, int x, int y);
    virtual bool OnWheel(int delta);
    virtual bool OnEvent(int a, int b);
    virtual void Layout(ITarget* target);
    virtual void SetFocused(bool on) { SetFlag(kFocused, on); }
    virtual void SetEnabled(bool on) { SetFlag(kEnabled, on); }
    virtual void SetVisible(bool on) { SetFlag(kVisible, on); }
    virtual void SetStatic(bool on) { SetFlag(kStatic, on); }
    virtual void SetAutoSize(bool on) { SetFlag(kAutoSize, on); }
    virtual void SetAutoPosition(bool on) { SetFlag(kAutoPosition, on); }
    virtual bool IsFocused() { return HasFlag(kFocused); }
    virtual bool IsEnabled() { return HasFlag(kEnabled); }
    virtual bool IsVisible() { return HasFlag(kVisible); }
    virtual bool IsStatic() { return HasFlag(kStatic); }
    virtual bool IsAutoSize() { return HasFlag(kAutoSize); }
    virtual bool IsAutoPosition() { return HasFlag(kAutoPosition); }
    // Coordinates and sizes stay within this many pixels either way: far beyond any screen, and
    // near enough to zero that layout's sums of a few of them cannot overflow.
    static constexpr int kMaxCoordinate = 1 << 24;

    // Stores a changed rectangle (held within kMaxCoordinate), recomputes the offset from the
    // anchor and marks it dirty.
    virtual void SetRect(const rectangle& rect);
    virtual bool IsDirty() { return dirty_; }
    virtual void SetDirty(bool dirty) { dirty_ = dirty; }

    // The anchor point of positionBase on owner's rectangle; (0, 0) without an owner.
    static point GetAnchorPoint(const WidgetContainer* owner, int positionBase);
    // base -1 keeps the current anchor. Places the widget at anchor + offset (held within
    // kMaxCoordinate) directly, without marking it dirty.
    void SetPositionBase(int base, int offsetX, int offsetY);

    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const rectangle& GetRect() const { return rect_; }
    WidgetContainer* GetOwner() const { return owner_; }
    WidgetHook* GetHook() const { return hook_; }
    // Detaches the current hook and attaches hook (which may be null).
    void AttachHook(WidgetHook* hook);
    int GetPositionBase() const { return positionBase_; }
    point GetOffset() const { return {offsetX_, offsetY_}; }
    bool IsContainer() const { return (flags_ & kContainer) != 0; }
    bool IsLayer() const { return (flags_ & kLayer) != 0; }
    bool IsUpdating() const { return HasFlag(kUpdating); }
    bool Contains(int x, int y) const;
    // Siblings in the owner's child list, back to front.
    Widget* GetNext() const { return next_; }
    Widget* GetPrevious() const { return previous_; }

protected:
    bool HasFlag(uint32_t flag) const { return (flags_ & flag) != 0; }
    // Changes a flag and marks the widget dirty; nothing when it already has that state.
    void SetFlag(uint32_t flag, bool on);
    void AddFlags(uint32_t flags) { flags_ |= flags; }
    // Marks the update pass under way or over: bookkeeping of every frame that changes nothing
    // drawn, so it leaves the dirty flag alone (a dirty layer redraws all it holds).
    void SetUpdating(bool on) { flags_ = on ? flags_ | kUpdating : flags_ & ~kUpdating; }

private:
    friend class WidgetContainer;
    void ReadBoolean(ResourceManager* manager, const char* key, void (Widget::*set)(bool));
    bool ReadExpression(ResourceManager* manager, const char* key, int32_t& value);
    void ReadPositionBase(ResourceManager* manager);
    void ReadRect(ResourceManager* manager, rectangle& working);
    void ApplyLoadedRect(const rectangle& working, bool positionOnly);
    void ReadHooks(ResourceManager* manager);

    int id_ = 0;
    std::string name_;
    uint32_t flags_ = kVisible | kEnabled;
    Widget* next_ = nullptr;
    Widget* previous_ = nullptr;
    WidgetHook* hook_ = nullptr; // owned by the resource manager
    WidgetContainer* owner_ = nullptr;
    rectangle rect_ = {0, 0, 0, 0};
    int positionBase_ = 0;
    int offsetX_ = 0;
    int offsetY_ = 0;
    bool dirty_ = true;
};

} // namespace RenderEngine
