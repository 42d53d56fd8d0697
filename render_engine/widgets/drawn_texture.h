// The texture that holds pictures drawn at run time with GDI (bitmap images, label captions).
#pragma once

namespace RenderEngine {

class ITexture;

// The GDI texture on Windows; null elsewhere, where there is no GDI to draw with.
ITexture* NewDrawnTexture();

} // namespace RenderEngine
