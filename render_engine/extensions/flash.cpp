#include "render_engine/extensions/flash.h"

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/core/texture_interface.h"
#include "render_engine/extensions/flash_host.h"
#include "render_engine/widgets/drawn_texture.h"
#include "render_engine/widgets/i_target.h"

namespace RenderEngine {

Flash::Flash() : movieTexture_(NewDrawnTexture())
{
    Widget::SetStatic(true);
    movieSprite_.SetTexture(movieTexture_);
}

Flash::~Flash()
{
    delete host_;
    DeleteMovieBitmap();
    delete movieTexture_;
}

bool Flash::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    bool loaded = Widget::LoadWidgetProperties(manager, positionOnly);
    if (loaded && !positionOnly)
        ReadFlashKeys(manager);
    return loaded;
}

void Flash::ReadFlashKeys(ResourceManager* manager)
{
    auto read = [&](const char* key) { return manager->GetWidgetValue(GetName().c_str(), key); };
    int32_t value = 0;
    if (ParseInt(read("Alpha"), value) && value != movieSprite_.GetAlpha()) {
        movieSprite_.SetAlpha(value);
        movieSprite_.MarkChanged();
    }
    uint32_t colour = bkColor_;
    if (ParseColor(read("BkColor"), colour)) {
        bkColor_ = colour;
        if (host_)
            host_->SetBkColor(colour);
    }
    const std::string file = read("File");
    if (!file.empty() && GetHost()) {
        host_->LoadMovie(file);
        host_->SetBkColor(bkColor_);
    }
    if (ParseInt(read("AutoPlay"), value) && value == 0 && host_)
        host_->StopMovie();
}

FlashHost* Flash::GetHost()
{
    if (!host_) {
        host_ = FlashHost::CreateHost();
        if (host_)
            host_->SetSize(GetRect().width, GetRect().height);
    }
    return host_;
}

void Flash::SetRect(const rectangle& rect)
{
    Widget::SetRect(rect);
    if (host_)
        host_->SetSize(GetRect().width, GetRect().height);
}

int Flash::OnUpdate(ITarget* target, int x, int y, float dt)
{
    const int result = Widget::OnUpdate(target, x, y, dt);
    if (!host_)
        return result;
    host_->PollState();
    if (host_->HasControl() && host_->IsDirty())
        RenderFrame();
    return result;
}

// Taking the host's size resizes the surface, so a movie once rendered renders every frame.
void Flash::RenderFrame()
{
    host_->RenderMovie();
    SetDirty(true);
    CopySurfaceToTexture();
    const rectangle rect = GetRect();
    SetRect({rect.x, rect.y, host_->GetWidth(), rect.height});
    SetRect({rect.x, rect.y, GetRect().width, host_->GetHeight()});
}

void Flash::Draw(ITarget* target)
{
    SetDirty(false);
    DrawSprite(GetRect().x, GetRect().y, &movieSprite_, target);
}

} // namespace RenderEngine
