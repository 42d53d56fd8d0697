#include "render_engine/raster/w_object.h"

#include <cstring>

namespace RenderEngine {

bool WObject::HitTest(int32_t x, int32_t y) const
{
    if (!data_)
        return false;
    int64_t left = -int64_t(data_->x), top = -int64_t(data_->y);
    return x >= left && x < left + data_->width && y >= top && y < top + data_->height;
}

void* WObject::operator new(size_t size) noexcept
{
    // Every object but a canvas holds just its record pointer, so one cell size serves them all.
    if (size > sizeof(WObject))
        return nullptr;
    return memory<WObject, 1>::Pool().Take();
}

void WObject::operator delete(void* cell) noexcept
{
    memory<WObject, 1>::Pool().Give(cell);
}

BitmapData* NewRecord()
{
    void* cell = memory<BitmapData, 1>::Pool().Take();
    if (!cell)
        return nullptr;
    std::memset(cell, 0, sizeof(BitmapData));
    return static_cast<BitmapData*>(cell);
}

void FreeRecord(BitmapData* record)
{
    memory<BitmapData, 1>::Pool().Give(record);
}

} // namespace RenderEngine
