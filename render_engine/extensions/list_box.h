// A list of text items, one below the other, rendered with the rich-text renderer into the
// bitmap of a BitmapImage, with an optional scroll bar at its right edge: two scroll buttons and
// a thumb dragged with the mouse. The scroll bar parts belong to the list box, which draws,
// updates and hit-tests them itself.
#pragma once

#include <string>
#include <vector>

#include "render_engine/extensions/list_text_surface.h"
#include "render_engine/extensions/widget_dragger.h"
#include "render_engine/widgets/bitmap_image.h"
#include "render_engine/widgets/button.h"
#include "render_engine/widgets/custom_widget.h"
#include "render_engine/widgets/rich_text.h"

namespace RenderEngine {

class Animation;

class ListBox : public BitmapImage {
public:
    ListBox();
    ~ListBox() override;
    // After the image keys: "MaxItemSum", "TextFont", "TextFormat", "LineSpacing", "TextColor",
    // "TransColor", the three scroll animations, then "Items" (texts added in order).
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    // Renders first when something changed; the scroll bar lies in front of the text.
    void Draw(ITarget* target) override;
    // While the thumb is dragged, its dragger moves it.
    int OnUpdate(ITarget* target, int x, int y, float dt) override;
    // A press on the text selects the line under it and reports the list box; the scroll buttons
    // scroll by one item when clicked.
    bool OnLButton(bool down, int x, int y) override;
    void SetRect(const rectangle& rect) override;

    // Keeps at most n - 1 items, dropping the oldest, so that one more fits; nothing for n <= 0.
    void SetMaxItems(int n);
    // The scroll bar appears once all three are set; the animations are not owned.
    void SetScrollAnimations(Animation* up, Animation* down, Animation* thumb);
    // Renders the items from the top index on into the bitmap and lays out the scroll bar.
    void RenderItems();
    void LayoutScrollBar();
    // Scrolls as little as possible so that item index is shown in full, where it fits.
    void EnsureVisible(int index);
    void SetTopIndex(int index);

    // Appends an item, first dropping the oldest ones while the list is full. setup.exe puts no
    // items in a list box; its tests fill boxes with these two.
    void AddItem(const std::string& text);
    void ClearItems();
    const std::vector<std::string>& GetItems() const { return items_; }
    int GetSelected() const { return selected_; }
    int GetTopIndex() const { return topIndex_; }
    int GetMaxItems() const { return maxItems_; }
    // The lines shown by the last rendering, with a cut-off last item not counted.
    int GetVisibleLines() const { return static_cast<int>(lineHeights_.size()); }
    const std::vector<int>& GetLineHeights() const { return lineHeights_; }
    int GetLineSpacing() const { return lineSpacing_; }
    int GetTextFormat() const { return textFormat_; }
    Button& GetUpButton() { return upButton_; }
    Button& GetDownButton() { return downButton_; }
    CustomWidget& GetThumb() { return thumb_; }

    static void DrawThumb(void* self, CustomWidget* thumb, ITarget* target);
    static void OnThumbDragged(void* self, WidgetDragger* dragger, Widget* thumb, int x, int y);

protected:
    // The surface the rows are rendered on, made at the first rendering.
    virtual ListTextSurface* NewTextSurface();

private:
    void ReadListKeys(ResourceManager* manager);
    // The width of the text: the list box without the scroll bar's column.
    int TextWidth() const;
    // Shows width x height of the rendering from its top-left corner.
    void ShowRows(int width, int height);
    void DropOldest(size_t keepBelow);
    void SnapThumb();
    bool ClickScrollButton(Button& button, bool down, int x, int y);

    std::vector<std::string> items_;
    std::vector<int> lineHeights_;
    int selected_ = -1;
    int topIndex_ = 0;
    int maxItems_ = 255;
    bool needsRender_ = true;
    ListTextSurface* surface_ = nullptr; // owned
    int lineSpacing_ = 0;
    HFONT__* textFont_ = nullptr; // owned by the resource manager
    COLORREF textColor_ = 0xFFFFFF;
    COLORREF transColor_ = 0;
    int textFormat_ = kRichWordBreak;
    Animation* scrollUp_ = nullptr;
    Animation* scrollDown_ = nullptr;
    Animation* scrollThumb_ = nullptr;
    Button upButton_, downButton_;
    CustomWidget thumb_;
    WidgetDragger thumbDragger_;
};

} // namespace RenderEngine
