// Blit modes 4 and 7 over a whole 646x442 frame, against memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "render_engine/raster/w_alpha_bitmap.h"

using namespace RenderEngine;

namespace {

constexpr int32_t kWidth = 646, kHeight = 442;

// A picture with some colour-key and some half-transparent pixels, so no branch is always taken.
template <class Bitmap> void Paint(Bitmap& bitmap)
{
    bitmap.Create(kWidth, kHeight);
    bitmap.FillAlpha(kOpaque);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            bitmap.RowPixels(y)[x] = (x + y) % 7 == 0 ? kColourKey : Pixel(x * 31 + y * 17);
            if (uint8_t* alpha = bitmap.RowAlpha(y))
                alpha[x] = (x % 5 == 0) ? 16 : kOpaque;
        }
    }
}

// Seconds per memcpy of one frame's pixels, measured now, next to the blit it is compared with.
double MemcpySeconds(const WBitmap& from, WBitmap& to)
{
    size_t bytes = size_t(from.Data()->pitch) * size_t(kHeight);
    constexpr int kRounds = 500;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::memcpy(to.Data()->pixels, from.Data()->pixels, bytes);
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kRounds;
}

template <class Bitmap> void BlitFrame(benchmark::State& state, int mode)
{
    Bitmap source;
    Paint(source);
    source.SetUserValue(160);
    WBitmap destination;
    destination.Create(kWidth, kHeight);
    double memcpySeconds = MemcpySeconds(source, destination);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        destination.Draw(source, mode);
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 2);
    // How many memcpy copies of the same frame take as long as one blit.
    state.counters["x_memcpy"] = spent.count() / double(state.iterations()) / memcpySeconds;
}

void Memcpy(benchmark::State& state)
{
    std::vector<Pixel> from(size_t(kWidth) * kHeight, 0x1234), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(from.size() * sizeof(Pixel)));
}

void PlainMode4(benchmark::State& state)
{
    BlitFrame<WBitmap>(state, 4);
}
void PlainMode7(benchmark::State& state)
{
    BlitFrame<WBitmap>(state, 7);
}
void AlphaMode4(benchmark::State& state)
{
    BlitFrame<WAlphaBitmap>(state, 4);
}
void AlphaMode7(benchmark::State& state)
{
    BlitFrame<WAlphaBitmap>(state, 7);
}

} // namespace

BENCHMARK(Memcpy);
BENCHMARK(PlainMode4);
BENCHMARK(PlainMode7);
BENCHMARK(AlphaMode4);
BENCHMARK(AlphaMode7);
BENCHMARK_MAIN();
