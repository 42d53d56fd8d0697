/*
 * Shows a scrollable list of texts by rendering the rows into a bitmap that the image base class
 * draws. Script keys and setters mostly just change state and set needsRender_; the next Draw then
 * calls RenderItems. That draws from topIndex_ downwards and records each row's height in
 * lineHeights_, on which the scroll bar layout, the scrolling and the hit test for a click all
 * rest, so they are as fresh as the last rendering. Dragging the thumb comes back through a
 * callback to SnapThumb, which turns its position into a new top item.
 */
#include "render_engine/extensions/list_box.h"

#include <cstdint>

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/core/sprite.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/rich_text.h"
#include "render_engine/widgets/widget_property_calculator.h"

namespace RenderEngine {

namespace {

bool HasFrames(Animation* animation)
{
    return animation && HasPicture(animation);
}

} // namespace

ListBox::ListBox()
{
    SetStatic(false);
    // No scroll part is shown or hit until the scroll animations arrive.
    upButton_.SetVisible(false);
    downButton_.SetVisible(false);
    thumb_.SetVisible(false);
}

ListBox::~ListBox()
{
    // The attached hook is the member thumbDragger_, so it is taken off while both still exist.
    thumb_.AttachHook(nullptr);
    delete surface_;
}

ListTextSurface* ListBox::NewTextSurface()
{
    return NewListTextSurface();
}

bool ListBox::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    const bool loaded = BitmapImage::LoadWidgetProperties(manager, positionOnly);
    // A position-only load must stop here: reading the keys again would append the script's items
    // a second time.
    if (!positionOnly)
        ReadListKeys(manager);
    return loaded;
}

void ListBox::ReadListKeys(ResourceManager* manager)
{
    auto read = [&](const char* key) { return manager->GetWidgetValue(GetName().c_str(), key); };
    // Leaves value untouched and returns false for a missing or incalculable key. The variable is
    // shared by several keys, so it may be used only after true.
    auto expression = [&](const char* key, int32_t& value) {
        const std::string text = read(key);
        double result = 0;
        if (text.empty() || !CalculateWidgetProperty(manager, text.c_str(), this, result))
            return false;
        value = TruncateToInt32(result);
        return true;
    };
    int32_t value = 0;
    if (expression("MaxItemSum", value))
        SetMaxItems(value);
#ifdef _WIN32
    const std::string font = read("TextFont");
    if (!font.empty()) {
        HFONT__* handle = manager->GetFont(font.c_str());
        if (handle && handle != textFont_) {
            textFont_ = handle;
            needsRender_ = true;
        }
    }
#endif
    if (expression("TextFormat", value)) {
        // A kRichCalculate bit from the script is dropped, as this one stored format serves both
        // Measure and Draw.
        textFormat_ = value & ~kRichCalculate;
        needsRender_ = true;
    }
    if (expression("LineSpacing", value)) {
        lineSpacing_ = value;
        if (items_.size() > 1)
            needsRender_ = true;
    }
    uint32_t colour = 0;
    if (ParseColor(read("TextColor"), colour) && colour != textColor_) {
        textColor_ = colour;
        needsRender_ = true;
    }
    if (ParseColor(read("TransColor"), colour) && colour != transColor_) {
        transColor_ = colour;
        needsRender_ = true;
    }
    Animation* up = nullptr;
    Animation* down = nullptr;
    Animation* thumb = nullptr;
    std::string name = read("ScrollUpAnimation");
    if (!name.empty())
        up = manager->GetAnimation(name.c_str());
    name = read("ScrollDownAnimation");
    if (!name.empty())
        down = manager->GetAnimation(name.c_str());
    name = read("ScrollThumbAnimation");
    if (!name.empty())
        thumb = manager->GetAnimation(name.c_str());
    // All three or none: a partial set leaves the scroll bar as it was.
    if (HasFrames(up) && HasFrames(down) && HasFrames(thumb))
        SetScrollAnimations(up, down, thumb);
    // Items are added to those already present. MaxItemSum was read above, so a list longer than
    // the limit loses its oldest entries here.
    for (const std::string& item : SplitList(read("Items"))) {
        if (!item.empty())
            AddItem(item);
    }
}

void ListBox::SetRect(const rectangle& rect)
{
    BitmapImage::SetRect(rect);
    needsRender_ = true;
}

// Removes from the front until fewer than keepBelow items remain. With keepBelow 3 and three
// items, one goes: a selection of 2 becomes 1, a selection of 0 becomes -1, and a top index of 0
// stays 0.
void ListBox::DropOldest(size_t keepBelow)
{
    size_t removed = 0;
    while (!items_.empty() && items_.size() >= keepBelow) {
        items_.erase(items_.begin());
        ++removed;
    }
    // The top row and the selection stay on their items, or fall back when those went.
    const int count = static_cast<int>(removed);
    selected_ = selected_ >= count ? selected_ - count : -1;
    topIndex_ = topIndex_ >= count ? topIndex_ - count : 0;
}

void ListBox::SetMaxItems(int n)
{
    if (n <= 0)
        return;
    maxItems_ = n;
    DropOldest(static_cast<size_t>(n));
    needsRender_ = true;
}

void ListBox::AddItem(const std::string& text)
{
    // Makes room before the append, so the list never grows past maxItems_ by adding.
    DropOldest(static_cast<size_t>(maxItems_));
    items_.push_back(text);
    needsRender_ = true;
}

void ListBox::ClearItems()
{
    items_.clear();
    lineHeights_.clear();
    selected_ = -1;
    topIndex_ = 0;
    needsRender_ = true;
}

void ListBox::SetScrollAnimations(Animation* up, Animation* down, Animation* thumb)
{
    scrollUp_ = up;
    scrollDown_ = down;
    scrollThumb_ = thumb;
    upButton_.SetAnimation(up);
    downButton_.SetAnimation(down);
    thumb_.SetDrawCallback(this, [](void* self, CustomWidget* widget, ITarget* target) {
        DrawThumb(self, widget, target);
    });
    needsRender_ = true;
}

int ListBox::TextWidth() const
{
    // Once there is a thumb animation its column is reserved, even while nothing needs scrolling:
    // a box 200 wide with a thumb of 16 leaves 184 for text.
    return GetRect().width - (scrollThumb_ ? scrollThumb_->GetWidth() : 0);
}

void ListBox::RenderItems()
{
    const int width = TextWidth(), height = GetRect().height;
    if (width < 1 || height < 1) {
        // No row fits: none is counted, and the last rendering no longer shows.
        lineHeights_.clear();
        ShowRows(0, 0);
        return;
    }
    // Created at the first rendering that has room for text and reused until the destructor
    // deletes it.
    if (!surface_)
        surface_ = NewTextSurface();
    const ListTextStyle style = {textFont_, textColor_, transColor_};
    if (!surface_ || !surface_->Begin(width, height, lineSpacing_ / 2, style))
        return;
    lineHeights_.clear();
    const int itemCount = static_cast<int>(items_.size());
    // Half the spacing goes above the first row. With spacing 4, texts 16 high and a height of 50,
    // rows start at 2, 22 and 42; the third pushes top to 62 and ends the loop. Three rows are
    // counted, or two if the third is the last item.
    int top = lineSpacing_ < 0 ? 0 : lineSpacing_ / 2;
    for (int i = topIndex_; i < itemCount; ++i) {
        const int textHeight = surface_->Measure(items_[i], width, height, textFormat_);
        surface_->Draw(items_[i], top, width, textHeight, textFormat_);
        top += lineSpacing_ + textHeight;
        lineHeights_.push_back(lineSpacing_ + textHeight);
        if (top > height) {
            // A cut-off last item does not count as shown, so the list can still scroll to it.
            if (GetVisibleLines() + topIndex_ == itemCount)
                lineHeights_.pop_back();
            break;
        }
    }
    surface_->End();
    // Must follow the loop, because the layout needs the finished row count.
    if (scrollThumb_)
        LayoutScrollBar();
    if (SetBitmap(surface_->GetBitmap(), &transColor_))
        ShowRows(width, height);
}

// The image's sprite keeps the rectangle of its first bitmap, while the rendering is as large as
// the text area is now.
void ListBox::ShowRows(int width, int height)
{
    if (Sprite* rows = GetBitmapSprite())
        rows->SetTextureRect({0, 0, width, height});
}

void ListBox::LayoutScrollBar()
{
    const rectangle& box = GetRect();
    const int itemCount = static_cast<int>(items_.size());
    const int visible = GetVisibleLines();
    // A list scrolled down keeps its bar even if the remaining rows all fit, or there would be no
    // way back up.
    const bool needScroll = itemCount > 0 && (topIndex_ > 0 || visible < itemCount);
    rectangle up = upButton_.GetRect(), down = downButton_.GetRect();
    up.x = box.x + box.width - up.width;
    up.y = box.y;
    down.x = box.x + box.width - down.width;
    down.y = box.y + box.height - down.height;
    upButton_.SetRect(up);
    downButton_.SetRect(down);
    // The buttons stay in view but disabled when everything fits; only the thumb disappears.
    upButton_.SetVisible(true);
    downButton_.SetVisible(true);
    upButton_.SetEnabled(needScroll);
    downButton_.SetEnabled(needScroll);
    thumb_.SetVisible(needScroll);
    if (!needScroll)
        return;
    const int capHeight = scrollThumb_->GetHeight();
    // A list box too short for its buttons has no track rather than a huge one.
    int64_t track = int64_t(box.height) - up.height - 2 * capHeight - down.height;
    if (track < 0)
        track = 0;
    // For a box 200 high, buttons of 20 and caps of 5, the track is 150. With 5 of 10 items
    // visible the thumb is 5 * 150 / 10 + 10 = 85 high; at top item 5 it starts 95 below the box's
    // top and ends at 180, right at the lower button. itemCount cannot be 0 here, as needScroll
    // requires items.
    const int thumbHeight = static_cast<int>(visible * track / itemCount + 2 * capHeight);
    rectangle thumb = thumb_.GetRect();
    // During a drag the position belongs to the pointer, so only the height follows the new row
    // count.
    if (thumbDragger_.IsDragging()) {
        thumb.height = thumbHeight;
    } else {
        thumb = {up.x, static_cast<int>(box.y + up.height + topIndex_ * track / itemCount),
                 scrollThumb_->GetWidth(), thumbHeight};
    }
    thumb_.SetRect(thumb);
    thumbDragger_.SetOnDragMove(this, OnThumbDragged);
    thumbDragger_.Play();
    if (thumb_.GetHook() != &thumbDragger_)
        thumb_.AttachHook(&thumbDragger_);
}

void ListBox::DrawThumb(void* self, CustomWidget* thumb, ITarget* target)
{
    auto* list = static_cast<ListBox*>(self);
    Animation* frames = list->scrollThumb_;
    thumb->SetDirty(false);
    const rectangle& box = thumb->GetRect();
    // Frames 0 and 2 are the end caps and frame 1 is tiled between them; a thumb with no room for
    // a middle is not drawn. At height 85 with caps of 5 the middle is 75.
    if (!frames || 2 * frames->GetHeight() >= box.height)
        return;
    const int cap = frames->GetHeight();
    frames->SetFrame(0);
    DrawSprite(box.x, box.y, frames, target);
    // The three parts share one animation object, so each frame must be chosen right before it is
    // drawn.
    frames->SetFrame(1);
    DrawSpriteTiled(kTileVertical, frames, {box.x, box.y + cap, box.width, box.height - 2 * cap},
                    target);
    frames->SetFrame(2);
    DrawSprite(box.x, box.y + box.height - cap, frames, target);
}

// Keeps the dragged thumb in the scroll bar's column between the buttons and scrolls to the item
// its position stands for.
void ListBox::OnThumbDragged(void* self, WidgetDragger*, Widget*, int, int)
{
    static_cast<ListBox*>(self)->SnapThumb();
}

void ListBox::SnapThumb()
{
    const rectangle& up = upButton_.GetRect();
    const rectangle& down = downButton_.GetRect();
    rectangle thumb = thumb_.GetRect();
    thumb.x = up.x;
    if (thumb.y < up.y + up.height)
        thumb.y = up.y + up.height;
    // Comes after the upper limit and so wins over it. A thumb taller than the gap ends up above
    // the track's start, which makes offset negative below and leaves the top item alone.
    if (thumb.y + thumb.height >= down.y)
        thumb.y = down.y - thumb.height;
    thumb_.SetRect(thumb);
    SetDirty(true);
    const int capHeight = scrollThumb_ ? scrollThumb_->GetHeight() : 0;
    const int64_t track = int64_t(down.y) - 2 * capHeight - up.height - up.y;
    const int64_t offset = int64_t(thumb.y) - up.height - up.y;
    if (track <= 0 || offset < 0)
        return;
    // The reverse of the layout's formula, on the same track: an offset of 75 on a track of 150
    // with 10 items gives 751 / 150 = 5. The wide type keeps the product from overflowing.
    const int64_t newTop = (offset * int64_t(items_.size()) + 1) / track;
    if (newTop < int64_t(items_.size()))
        SetTopIndex(static_cast<int>(newTop));
}

void ListBox::SetTopIndex(int index)
{
    if (index == topIndex_ || index < 0 || index >= static_cast<int>(items_.size()))
        return;
    topIndex_ = index;
    needsRender_ = true;
}

// Scrolls until the item is among the counted rows. Rows can differ in height, so how many fit is
// known only after rendering from the new top, hence the loop. An index outside the list is
// ignored, which the scroll buttons rely on at both ends.
void ListBox::EnsureVisible(int index)
{
    if (index < 0)
        return;
    while (index < static_cast<int>(items_.size())) {
        const int before = topIndex_;
        if (index < topIndex_) {
            topIndex_ = index;
            needsRender_ = true;
        } else if (index >= topIndex_ + GetVisibleLines()) {
            RenderItems();
            // Makes the item the last row if the count holds: for item 5 with three rows, the top
            // becomes 3.
            SetTopIndex(index - GetVisibleLines() + 1);
        }
        RenderItems();
        const int visible = GetVisibleLines();
        if (topIndex_ <= index && index < topIndex_ + visible)
            break;
        // Unchanged, or nothing can be shown at all: another pass would only repeat itself.
        if (topIndex_ == before || visible == 0)
            break;
    }
}

void ListBox::Draw(ITarget* target)
{
    // Several changes between two frames thus cost one rendering.
    if (needsRender_) {
        RenderItems();
        needsRender_ = false;
    }
    Widget* parts[] = {&downButton_, &thumb_, &upButton_};
    if (target->DrawsBackToFront()) {
        BitmapImage::Draw(target);
        for (Widget* part : parts) {
            if (part->IsVisible())
                part->Draw(target);
        }
    } else {
        // A front-to-back target needs the reverse order, with the scroll parts before the rows
        // they cover.
        for (int i = 2; i >= 0; --i) {
            if (parts[i]->IsVisible())
                parts[i]->Draw(target);
        }
        BitmapImage::Draw(target);
    }
    SetDirty(false);
}

int ListBox::OnUpdate(ITarget* target, int x, int y, float dt)
{
    const int result = BitmapImage::OnUpdate(target, x, y, dt);
    // The pointer is passed on without a hit test, so a drag goes on when it leaves the thumb.
    if (thumb_.IsVisible() && thumb_.IsEnabled() && thumbDragger_.IsDragging()) {
        SetDirty(true);
        return thumb_.OnUpdate(target, x, y, dt);
    }
    return result;
}

// A held button also hears a release outside it, which ends its press without a click.
bool ListBox::ClickScrollButton(Button& button, bool down, int x, int y)
{
    if (!button.IsVisible() || !button.IsEnabled())
        return false;
    if (!button.Contains(x, y) && (down || !button.IsTriggered()))
        return false;
    return button.OnLButton(down, x, y);
}

bool ListBox::OnLButton(bool down, int x, int y)
{
    SetDirty(true);
    // Comes first, so that a release ends the drag wherever the pointer is, even over a button.
    if (!down && thumbDragger_.IsDragging()) {
        // Rendered again, so the thumb settles where its top item puts it.
        needsRender_ = true;
        return thumb_.OnLButton(false, x, y);
    }
    if (down && thumb_.IsVisible() && thumb_.Contains(x, y)) {
        thumb_.OnLButton(true, x, y);
        return true;
    }
    if (ClickScrollButton(upButton_, down, x, y)) {
        // At the top this asks for item -1, which changes nothing.
        EnsureVisible(topIndex_ - 1);
        return true;
    }
    if (ClickScrollButton(downButton_, down, x, y)) {
        // Asks for the first item below the counted rows. At the end, say top 7 with 3 rows of 10
        // items, that is index 10, and nothing moves.
        EnsureVisible(topIndex_ + GetVisibleLines());
        return true;
    }
    if (!down)
        return false;
    // Adds up row heights from the box's top: with rows of 20 in a box at 100, a press at 125
    // passes 120 and stops at 140, so it selects topIndex_ + 1. A press below the last row keeps
    // the selection but is still taken as handled.
    int bottom = GetRect().y;
    for (int i = 0; i < GetVisibleLines(); ++i) {
        bottom += lineHeights_[i];
        if (y < bottom) {
            selected_ = topIndex_ + i;
            break;
        }
    }
    return true;
}

} // namespace RenderEngine
