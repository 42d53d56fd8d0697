// The base of every raster object: a pointer to its BitmapData record (null while empty).
// Objects live in a shared pool, so creating and deleting them in a frame allocates nothing.
#pragma once

#include "render_engine/raster/object_pool.h"
#include "render_engine/raster/raster_types.h"

namespace RenderEngine {

using RecordArena = ChunkArena<BitmapData>;

class WObject {
public:
    WObject() = default;
    WObject(const WObject&) = delete;
    WObject& operator=(const WObject&) = delete;
    virtual ~WObject() = default;

    virtual bool IsValid() const { return data_ != nullptr; }
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual BlitRoutine GetBlitter(int mode) const = 0;
    // A copy of the record without its owner, taken from pool; null when empty or out of memory.
    virtual BitmapData* CloneData(RecordArena& pool) const = 0;
    // No caller asks this; it keeps its slot so that the virtual operations keep their order.
    virtual bool AlwaysTrue() const { return true; }
    virtual void SetUserValue(int32_t) {}
    // Whether (x, y), relative to the hotspot, lies on the object.
    virtual bool HitTest(int32_t x, int32_t y) const;

    const BitmapData* Data() const { return data_; }

    // Null, not an exception, when the pool has no memory left.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* cell) noexcept;

protected:
    BitmapData* data_ = nullptr;
};

// Records of the objects' own data, from their shared pool (zeroed), and back.
BitmapData* NewRecord();
void FreeRecord(BitmapData* record);

} // namespace RenderEngine
