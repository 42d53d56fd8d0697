// Fixed-size cells for raster objects and records, shared by all threads. Cells come in blocks of
// 32 and go back to a free list; blocks live as long as the process, so that an object freed
// during static destruction still finds its pool.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

namespace RenderEngine {

class SpinLock {
public:
    void Lock();
    void Unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

class FixedPool {
public:
    explicit constexpr FixedPool(size_t cellSize)
        : cellSize_(cellSize < sizeof(void*) ? sizeof(void*) : cellSize)
    {
    }
    FixedPool(const FixedPool&) = delete;
    FixedPool& operator=(const FixedPool&) = delete;

    void* Take(); // null when memory runs out
    void Give(void* cell);

private:
    static constexpr int kCellsPerBlock = 32;
    struct FreeCell {
        FreeCell* next;
    };
    bool Grow();

    size_t cellSize_;
    SpinLock lock_;
    FreeCell* free_ = nullptr;
    void* blocks_ = nullptr; // chained through each block's first word; never freed
};

// One pool per cell type: memory<WObject, 1> holds every raster object but canvases,
// memory<WCanvas, 1> the canvases, memory<BitmapData, 1> the objects' own records.
template <class T, int Kind> class memory {
public:
    static FixedPool& Pool()
    {
        static FixedPool pool(sizeof(T));
        return pool;
    }
};

// Cells handed out in chunks that the owner reuses wholesale (Reset) and frees only when it is
// destroyed; used by a canvas for the draw nodes of a frame.
template <class T, int ChunkSize = 128> class ChunkArena {
public:
    ChunkArena() = default;
    ChunkArena(const ChunkArena&) = delete;
    ChunkArena& operator=(const ChunkArena&) = delete;
    ~ChunkArena()
    {
        while (chunks_) {
            Chunk* next = chunks_->next;
            delete chunks_;
            chunks_ = next;
        }
    }

    // Null when memory runs out. The cell keeps what the previous frame left in it.
    T* Take()
    {
        if (!current_ || used_ == ChunkSize) {
            Chunk* next = current_ ? current_->next : chunks_;
            if (!next) {
                next = new (std::nothrow) Chunk;
                if (!next)
                    return nullptr;
                if (current_)
                    current_->next = next;
                else
                    chunks_ = next;
            }
            current_ = next;
            used_ = 0;
        }
        return &current_->cells[used_++];
    }

    void Reset()
    {
        current_ = nullptr;
        used_ = 0;
    }

private:
    struct Chunk {
        T cells[ChunkSize];
        Chunk* next = nullptr;
    };
    Chunk* chunks_ = nullptr;
    Chunk* current_ = nullptr;
    int used_ = 0;
};

} // namespace RenderEngine
