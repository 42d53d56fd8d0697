#include "render_engine/core/display_scale.h"

#include <algorithm>

namespace RenderEngine {

namespace {

constexpr int32_t kMaxDpi = 10 * DisplayScale::kBaseDpi;
// Filter weights in 1/256.
constexpr int32_t kWeightOne = 256;

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int32_t Clamp(int64_t value, int32_t low, int32_t high)
{
    return int32_t(std::min<int64_t>(std::max<int64_t>(value, low), high));
}

// 0x00RRGGBB as the system's own copy of a 16-bit picture makes it, each field's high bits
// repeated into its low ones: the same colours as the 100 % window shows.
uint32_t DeviceColour(Pixel pixel)
{
    const uint32_t r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// Where a device row or column samples the logical frame with the smooth filter: the two nearest
// logical pixels and the weight of the second one.
struct Tap {
    int32_t first, second, weight;
};

Tap SmoothTap(int32_t device, int32_t dpi, int32_t size)
{
    // The device pixel's centre in logical pixels, minus half a pixel, in 1/256.
    const int64_t position =
        FloorDiv((2 * int64_t(device) + 1) * DisplayScale::kBaseDpi * kWeightOne,
                 2 * int64_t(dpi)) -
        kWeightOne / 2;
    const int64_t first = FloorDiv(position, kWeightOne);
    const int32_t weight = int32_t(position - first * kWeightOne);
    return {Clamp(first, 0, size - 1), Clamp(first + 1, 0, size - 1), weight};
}

std::vector<Tap> Taps(int32_t from, int32_t to, const DisplayScale& scale, int32_t size)
{
    std::vector<Tap> taps;
    taps.reserve(size_t(std::max(0, to - from)));
    for (int32_t d = from; d < to; ++d) {
        if (scale.IsWhole()) {
            const int32_t nearest = Clamp(scale.ToLogical(d), 0, size - 1);
            taps.push_back({nearest, nearest, 0});
        } else {
            taps.push_back(SmoothTap(d, scale.Dpi(), size));
        }
    }
    return taps;
}

// The weighted mean of four pixels whose weights add up to kWeightOne squared; colour-keyed ones
// are holes of the picture and take no part, so that the key colour never tints the pixels along
// the window's cut-out edge.
uint32_t Blend(const Pixel pixels[4], const uint32_t weights[4])
{
    uint32_t red = 0, green = 0, blue = 0, total = 0;
    for (int i = 0; i < 4; ++i) {
        if (weights[i] == 0 || pixels[i] == kColourKey)
            continue;
        const uint32_t rgb = DeviceColour(pixels[i]);
        red += (rgb >> 16) * weights[i];
        green += ((rgb >> 8) & 0xFF) * weights[i];
        blue += (rgb & 0xFF) * weights[i];
        total += weights[i];
    }
    if (total == 0)
        return DeviceColour(kColourKey);
    auto mean = [total](uint32_t sum) { return uint32_t((uint64_t(sum) + total / 2) / total); };
    return mean(red) << 16 | mean(green) << 8 | mean(blue);
}

// a * (256 - weight) + b * weight over 256, for the red and blue fields of 0x00RR00BB and the
// green field of 0x0000GG00 at once (each product stays inside its own 16 bits).
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t redBlue =
        (((a & 0xFF00FF) * (kWeightOne - weight) + (b & 0xFF00FF) * weight + 0x800080) >> 8) &
        0xFF00FF;
    const uint32_t green =
        (((a & 0xFF00) * (kWeightOne - weight) + (b & 0xFF00) * weight + 0x8000) >> 8) & 0xFF00;
    return redBlue | green;
}

// The bilinear mean of four pixels, none of them a hole.
uint32_t Bilinear(const Pixel pixels[4], uint32_t across, uint32_t down)
{
    const uint32_t upper = Mix(DeviceColour(pixels[0]), DeviceColour(pixels[1]), across);
    const uint32_t lower = Mix(DeviceColour(pixels[2]), DeviceColour(pixels[3]), across);
    return Mix(upper, lower, down);
}

bool HasHole(const Pixel pixels[4])
{
    return pixels[0] == kColourKey || pixels[1] == kColourKey || pixels[2] == kColourKey ||
           pixels[3] == kColourKey;
}

} // namespace

DisplayScale::DisplayScale(int32_t dpi) : dpi_(dpi >= kBaseDpi && dpi <= kMaxDpi ? dpi : kBaseDpi)
{
}

int32_t DisplayScale::ToDevice(int32_t x) const
{
    // The smallest d with (d + 0.5) * 96 / dpi >= x.
    return int32_t(-FloorDiv(-(2 * int64_t(x) * dpi_ - kBaseDpi), 2 * kBaseDpi));
}

int32_t DisplayScale::ToLogical(int32_t d) const
{
    return int32_t(FloorDiv((2 * int64_t(d) + 1) * kBaseDpi, 2 * int64_t(dpi_)));
}

DeviceRect DisplayScale::ToDevice(const rectangle& logical) const
{
    return {ToDevice(logical.x), ToDevice(logical.y), ToDevice(logical.x + logical.width),
            ToDevice(logical.y + logical.height)};
}

rectangle DisplayScale::ToLogical(const DeviceRect& device) const
{
    if (device.right <= device.left || device.bottom <= device.top)
        return {ToLogical(device.left), ToLogical(device.top), 0, 0};
    const int32_t left = ToLogical(device.left), top = ToLogical(device.top);
    return {left, top, ToLogical(device.right - 1) + 1 - left,
            ToLogical(device.bottom - 1) + 1 - top};
}

DeviceRect DisplayScale::AffectedArea(const rectangle& changed, int32_t width, int32_t height) const
{
    const int32_t reach = IsWhole() ? 0 : 1;
    const rectangle around = {changed.x - reach, changed.y - reach, changed.width + 2 * reach,
                              changed.height + 2 * reach};
    DeviceRect area = ToDevice(around);
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, ToDevice(width));
    area.bottom = std::min(area.bottom, ToDevice(height));
    return area;
}

void ScaleFrame(const FramePixels& frame, const DisplayScale& scale, const DeviceRect& area,
                uint32_t* out)
{
    if (frame.width <= 0 || frame.height <= 0 || area.right <= area.left || area.bottom <= area.top)
        return;
    const std::vector<Tap> columns = Taps(area.left, area.right, scale, frame.width);
    const std::vector<Tap> rows = Taps(area.top, area.bottom, scale, frame.height);
    for (const Tap& row : rows) {
        const Pixel* upper = frame.first + int64_t(row.first) * frame.stride;
        const Pixel* lower = frame.first + int64_t(row.second) * frame.stride;
        for (const Tap& column : columns) {
            if (row.weight == 0 && column.weight == 0) {
                *out++ = DeviceColour(upper[column.first]);
                continue;
            }
            const Pixel pixels[4] = {upper[column.first], upper[column.second], lower[column.first],
                                     lower[column.second]};
            if (!HasHole(pixels)) {
                *out++ = Bilinear(pixels, uint32_t(column.weight), uint32_t(row.weight));
                continue;
            }
            const uint32_t left = uint32_t(kWeightOne - column.weight);
            const uint32_t top = uint32_t(kWeightOne - row.weight);
            const uint32_t right = uint32_t(column.weight), bottom = uint32_t(row.weight);
            const uint32_t weights[4] = {left * top, right * top, left * bottom, right * bottom};
            *out++ = Blend(pixels, weights);
        }
    }
}

} // namespace RenderEngine
