/*
 * Builds a grid of widgets from a template and keeps it placed and aligned. Populate clears the
 * old children, limits the counts, creates the items and lays them out; changing an offset or the
 * alignment only repeats the layout. Items are not kept in a list of their own: creation gives
 * each an id computed from its group and item number, and the layout finds it again by that id.
 * The two sums therefore have to match the ids given out.
 */
#include "render_engine/extensions/widget_matrix.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/widget_keys.h"
#include "render_engine/widgets/skin_factory.h"

namespace RenderEngine {

namespace {

// Item ids must fit into 32 bits even for the most groups the widget limit allows.
static_assert(WidgetMatrix::kMaxWidgets <=
                  (INT_MAX - WidgetMatrix::ItemId(0, WidgetMatrix::kMaxItems - 1)) / 1000 + 1,
              "item ids of the last group would overflow");

// Grows box (left, top, width, height) to contain rect.
void Extend(rectangle& box, const rectangle& rect)
{
    // The left and top edges move first, with the size growing by the same amount so that the far
    // edges stay put; the far edges are then measured from the new start. Box {10, 10, 0, 0}
    // extended by {4, 12, 20, 8} becomes {4, 10, 20, 10}.
    if (rect.x < box.x) {
        box.width += box.x - rect.x;
        box.x = rect.x;
    }
    if (rect.y < box.y) {
        box.height += box.y - rect.y;
        box.y = rect.y;
    }
    box.width = std::max(box.width, rect.x + rect.width - box.x);
    box.height = std::max(box.height, rect.y + rect.height - box.y);
}

// The widget and everything inside it.
int WidgetCount(Widget* widget)
{
    // The widget itself counts as one, so a container with three plain children gives 4.
    int count = 1;
    if (auto* container = dynamic_cast<WidgetContainer*>(widget)) {
        for (Widget* child = container->GetFirstChild(); child; child = child->GetNext())
            count += WidgetCount(child);
    }
    return count;
}

void Move(Widget* widget, int dx, int dy)
{
    const rectangle& rect = widget->GetRect();
    widget->SetRect({rect.x + dx, rect.y + dy, rect.width, rect.height});
}

} // namespace

int WidgetMatrix::OnUpdate(ITarget* target, int x, int y, float dt)
{
    return WidgetContainer::OnUpdate(target, x, y, dt) != 0 ? GetId() : 0;
}

void WidgetMatrix::Layout(ITarget* target)
{
    // The container's layout goes first, so the grid is placed from the rectangle it leaves
    // behind.
    WidgetContainer::Layout(target);
    LayoutItems();
}

void WidgetMatrix::Clear()
{
    WidgetContainer::Clear();
    // With both sums at zero a layout looks for no items. The applied shift is forgotten with the
    // children it had moved, so children added later receive the whole shift.
    itemSum_ = groupSum_ = 0;
    appliedShift_ = {0, 0};
}

bool WidgetMatrix::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    if (!manager || positionOnly)
        return WidgetContainer::LoadWidgetProperties(manager, positionOnly);
    // Offsets and alignment are read before the template keys, whose Populate call already lays
    // out the new items with them.
    ReadLayoutKeys(manager);
    WidgetContainer::LoadWidgetProperties(manager, false);
    ReadTemplateKeys(manager);
    return true;
}

void WidgetMatrix::ReadLayoutKeys(ResourceManager* manager)
{
    // Each key is applied only if it was read, and the setter is given the other axis's current
    // value, so an absent key changes nothing.
    int32_t align = 0;
    if (ReadKeyExpression(manager, this, "HAlign", align))
        SetAlignment(align, vAlign_);
    if (ReadKeyExpression(manager, this, "VAlign", align))
        SetAlignment(hAlign_, align);
    point offset = itemOffset_;
    if (ReadKeyPoint(manager, this, "ItemOffset", offset))
        SetItemOffset(offset);
    offset = groupOffset_;
    if (ReadKeyPoint(manager, this, "GroupOffset", offset))
        SetGroupOffset(offset);
}

void WidgetMatrix::ReadTemplateKeys(ResourceManager* manager)
{
    std::string name = ReadKeyText(manager, this, "WidgetTemplate");
    if (name.empty())
        return;
    SetTemplate(manager, name);
    int32_t items = 0, groups = 0;
    // Both counts are needed. With only one of them the template is set but Populate is not
    // called.
    if (ReadKeyInt(manager, this, "WidgetItemSum", items) &&
        ReadKeyInt(manager, this, "WidgetGroupSum", groups))
        Populate(groups, items);
}

void WidgetMatrix::SetTemplate(ResourceManager* manager, const std::string& name)
{
    manager_ = manager;
    templateName_ = name;
    if (!IsOwnDefinition(name))
        return;
    // With the name emptied CreateTemplateItem returns null, so a later Populate creates no
    // widgets from it.
    templateName_.clear();
    if (manager)
        manager->Log("RenderEngine::WidgetMatrix::SetTemplate", kLogError,
                     "Widget matrix [%s] cannot repeat its own definition [%s].", GetName().c_str(),
                     name.c_str());
}

Widget* WidgetMatrix::CreateTemplateItem(int, int)
{
    if (!manager_ || templateName_.empty())
        return nullptr;
    return CreateWidget(manager_, templateName_.c_str(), this);
}

// Counts beyond what the ids can tell apart would give two items one id, and the layout would
// then place one of them twice and the other never. Groups beyond the widget limit are dropped.
void WidgetMatrix::LimitCounts(int& groups, int& items)
{
    const int wantedGroups = groups, wantedItems = items;
    // Items are limited first because the group limit is computed from them. A request for 10
    // groups of 2000 becomes 999 items and 4096 / 999 = 4 groups. The max with 1 avoids a division
    // by zero when there are no items.
    items = std::clamp(items, 0, kMaxItems);
    groups = std::clamp(groups, 0, kMaxWidgets / std::max(items, 1));
    if (manager_ && (groups != wantedGroups || items != wantedItems))
        manager_->Log("RenderEngine::WidgetMatrix::Populate", kLogError,
                      "Widget matrix [%s] asked for %d groups of %d items, holds %d of %d.",
                      GetName().c_str(), wantedGroups, wantedItems, groups, items);
}

void WidgetMatrix::Populate(int groups, int items)
{
    // Clear has to come before the sums are set, since it resets them to zero.
    Clear();
    LimitCounts(groups, items);
    groupSum_ = groups;
    itemSum_ = items;
    CreateItems();
    LayoutItems();
}

// Items that are containers (matrices of matrices) hold widgets of their own; creation stops
// once the items hold kMaxWidgets in all, as their counts would multiply.
void WidgetMatrix::CreateItems()
{
    int widgets = 0, created = 0;
    for (int group = 0; group < groupSum_; ++group) {
        for (int item = 0; item < itemSum_; ++item) {
            if (widgets >= kMaxWidgets) {
                if (manager_)
                    manager_->Log("RenderEngine::WidgetMatrix::Populate", kLogError,
                                  "Widget matrix [%s] stops after %d items, which hold %d widgets.",
                                  GetName().c_str(), created, widgets);
                // The sums keep their full values after an early stop; the layout skips ids that
                // have no child.
                return;
            }
            Widget* widget = CreateTemplateItem(group, item);
            // A missing widget leaves a gap: the others keep their places, which follow from their
            // numbers and not from how many were created.
            if (!widget)
                continue;
            // LayoutItems finds the widget by this id alone. Item 3 of group 2 gets 1001 + 2000 +
            // 3 = 3004.
            widget->SetId(ItemId(group, item));
            AddChild(widget);
            widgets += WidgetCount(widget);
            ++created;
        }
    }
}

void WidgetMatrix::LayoutItems()
{
    const rectangle& own = GetRect();
    // The box starts as an empty one at the matrix's corner, so the corner always belongs to it,
    // even if every item lies further right or down.
    rectangle box = {own.x, own.y, 0, 0};
    std::vector<Widget*> items;
    for (int group = 0; group < groupSum_; ++group) {
        for (int item = 0; item < itemSum_; ++item) {
            Widget* widget = FindChild(ItemId(group, item));
            if (!widget)
                continue;
            const rectangle& rect = widget->GetRect();
            widget->SetRect({own.x + item * itemOffset_.x + group * groupOffset_.x,
                             own.y + item * itemOffset_.y + group * groupOffset_.y, rect.width,
                             rect.height});
            Extend(box, widget->GetRect());
            items.push_back(widget);
        }
    }
    // Negative offsets place items before the matrix's corner and widen the box to the left or
    // top, so a centring or far-edge shift is measured from the box's own start.
    const bool alignedX = hAlign_ == kAlignCentre || hAlign_ == kAlignRight;
    const bool alignedY = vAlign_ == kAlignMiddle || vAlign_ == kAlignBottom;
    // Take a matrix at x 100, 200 wide, with three items 30 wide and an item offset of -40. They
    // stand at 100, 60 and 20, so the box starts at 20 and is 110 wide. The centring shift is 80
    // plus the AlignOffsetX result for 110 in 200. An axis without such an alignment gets 0.
    const point shift = {alignedX ? own.x - box.x + AlignOffsetX(own.width, box.width, hAlign_) : 0,
                         alignedY ? own.y - box.y + AlignOffsetY(own.height, box.height, vAlign_)
                                  : 0};
    // Sorting by address serves only the binary search below; the grid places are already set.
    std::sort(items.begin(), items.end());
    for (Widget* child = GetFirstChild(); child; child = child->GetNext()) {
        if (std::binary_search(items.begin(), items.end(), child))
            Move(child, shift.x, shift.y);
        else
            Move(child, shift.x - appliedShift_.x, shift.y - appliedShift_.y);
    }
    // Stored after the loop, which still needs the previous shift.
    appliedShift_ = shift;
}

void WidgetMatrix::SetItemOffset(const point& offset)
{
    itemOffset_ = offset;
    LayoutItems();
}

void WidgetMatrix::SetGroupOffset(const point& offset)
{
    groupOffset_ = offset;
    LayoutItems();
}

void WidgetMatrix::SetAlignment(int hAlign, int vAlign)
{
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    LayoutItems();
}

} // namespace RenderEngine
