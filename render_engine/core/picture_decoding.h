// Decoding the picture formats BMP and TGA leave to others: animated GIFs through GDI+ and every
// other format through OLE picture loading, each into screen-compatible bitmaps; Windows only.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <ocidl.h>
#include <olectl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "render_engine/core/gdi_handles.h"
#include "render_engine/raster/w_bitmap.h"

namespace RenderEngine {

// The colour of holes in the plain pictures decoded here.
constexpr COLORREF kPictureHole = RGB(255, 0, 255);

// An uncompressed or run-length true-colour TGA without image ID and colour map.
bool IsTga(const unsigned char* bytes, size_t size);
bool IsBmp(const unsigned char* bytes, size_t size);
bool IsGif(const void* bytes, size_t size);

// Every frame of an animated GIF as a plain bitmap of its own, with kPictureHole where the frame
// is transparent, and the frame delays in milliseconds. False for a GIF of a single frame, which
// is an ordinary picture, and when decoding fails (frames may then hold the frames decoded).
bool DecodeAnimatedGif(const void* bytes, size_t size,
                       std::vector<std::unique_ptr<WBitmap>>& frames, std::vector<int>& delays);
// The OLE picture of the size bytes in memory; null when it does not load.
Microsoft::WRL::ComPtr<IPicture> OpenOlePicture(HGLOBAL memory, size_t size);
// picture drawn at the screen's resolution over a bitmap filled with background; null when it
// does not draw.
std::unique_ptr<ScreenBitmap> RenderPicture(IPicture* picture, COLORREF background);

} // namespace RenderEngine
