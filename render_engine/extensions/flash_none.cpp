// Without ActiveX there is no control to host: no Flash widget ever gets a host, so it draws
// nothing. These stand-ins only let the portable widget link.
#include "render_engine/extensions/flash.h"
#include "render_engine/extensions/flash_host.h"

namespace RenderEngine {

FlashHost* FlashHost::CreateHost()
{
    return nullptr;
}

FlashHost::~FlashHost() = default;
void FlashHost::SetSize(int, int) {}
bool FlashHost::LoadMovie(const std::string&)
{
    return false;
}
void FlashHost::StopMovie() {}
void FlashHost::PollState() {}
void FlashHost::RenderMovie() {}
void FlashHost::SetCommandCallback(void*, CommandCallback) {}
void FlashHost::SetEndedCallback(void*, EndedCallback) {}
IUnknown* FlashHost::GetSite() const
{
    return nullptr;
}
IUnknown* FlashHost::GetSink() const
{
    return nullptr;
}

void Flash::DeleteMovieBitmap() {}
void Flash::CopySurfaceToTexture() {}

} // namespace RenderEngine
