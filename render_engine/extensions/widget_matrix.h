// A container that fills itself with copies of one widget definition laid out as groups of items
// on a grid, such as a row of icons or a table of buttons. Item i of group g has the id
// 1001 + 1000 * g + i; a click on any of them reports the matrix's own id.
#pragma once

#include <string>

#include "render_engine/extensions/content_align.h"
#include "render_engine/widgets/widget_container.h"

namespace RenderEngine {

class WidgetMatrix : public WidgetContainer {
public:
    // Ids tell the items of one group apart only up to this many.
    static constexpr int kMaxItems = 999;
    // A matrix holds at most this many items, in whole groups, and its items (with what they
    // contain) at most this many widgets: far more than a screen can show, while counts typed
    // with a few digits too many would create widgets until memory runs out.
    static constexpr int kMaxWidgets = 4096;

    // A click on any child reports the matrix's id instead.
    int OnUpdate(ITarget* target, int x, int y, float dt) override;
    // The container's layout, then the items on the grid again.
    void Layout(ITarget* target) override;
    // A full load reads "HAlign", "VAlign", "ItemOffset", "GroupOffset", the container's keys,
    // then "WidgetTemplate" with "WidgetItemSum" and "WidgetGroupSum", which create the items.
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    // Deletes every child; the matrix then holds no items.
    void Clear() override;
    // Places item i of group g at i * itemOffset + g * groupOffset from the matrix's corner and
    // aligns the bounding box of all items inside the matrix; other children move along with it.
    virtual void LayoutItems();
    // A new child made from the template definition, or none without a template.
    virtual Widget* CreateTemplateItem(int group, int item);

    // Deletes every child and creates groups * items new ones from the template; more than
    // kMaxItems items, or items holding kMaxWidgets widgets in all, are cut down and logged.
    void Populate(int groups, int items);
    // The template is created through manager. A name that is this matrix's definition, or that
    // of a container holding it, is refused and logged: it would create matrices without end.
    void SetTemplate(ResourceManager* manager, const std::string& name);
    void SetItemOffset(const point& offset);
    void SetGroupOffset(const point& offset);
    // The alignment values of the text-drawing flags, as for numeral images.
    void SetAlignment(int hAlign, int vAlign);
    int GetItemSum() const { return itemSum_; }
    int GetGroupSum() const { return groupSum_; }
    static constexpr int ItemId(int group, int item) { return 1001 + 1000 * group + item; }

private:
    void ReadLayoutKeys(ResourceManager* manager);
    void ReadTemplateKeys(ResourceManager* manager);
    void LimitCounts(int& groups, int& items);
    void CreateItems();

    int itemSum_ = 0;
    int groupSum_ = 0;
    point itemOffset_ = {0, 0};
    point groupOffset_ = {0, 0};
    int hAlign_ = 0;
    int vAlign_ = 0;
    ResourceManager* manager_ = nullptr;
    std::string templateName_;
    // The alignment shift last applied to the children that are not items. Items are placed on
    // the grid afresh by every layout; the others are only moved by a change of the shift.
    point appliedShift_ = {0, 0};
};

} // namespace RenderEngine
