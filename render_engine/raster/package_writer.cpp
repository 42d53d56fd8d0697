/*
 * Builds a package in memory in two stages. BuildPackage first gives each item an id and offset
 * and checks names, total size and duplicate ids; only then does it write header, bytes and index,
 * so a failure leaves the caller's package string untouched.
 */
#include "render_engine/raster/package_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "render_engine/raster/name_id.h"
#include "render_engine/raster/package_table.h"

namespace RenderEngine {

namespace {

struct IndexRow {
    uint32_t id, offset, size;
    // Position in items, kept because sorting the rows loses it and the duplicate message needs
    // both names.
    size_t item;
};

void AppendU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::string IdText(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(id));
    return text;
}

} // namespace

bool BuildPackage(const std::vector<PackageItem>& items, std::string& package, std::string& error)
{
    std::vector<IndexRow> rows;
    uint64_t offset = kPackageHeaderSize;
    for (size_t i = 0; i < items.size(); ++i) {
        const PackageItem& item = items[i];
        if (item.name.size() > kMaxNameLength) {
            error = "name longer than 255 bytes: " + item.name;
            return false;
        }
        // Items of 5 and 3 bytes get offsets 12 and 17, and the index starts at 20.
        rows.push_back({NameId(item.name), uint32_t(offset), uint32_t(item.bytes.size()), i});
        offset += item.bytes.size();
    }
    // The 64-bit total also covers the casts above: a row whose offset or size was cut to 32 bits
    // never gets written.
    if (offset + uint64_t(rows.size()) * kIndexEntrySize > UINT32_MAX) {
        error = "package larger than 4 GiB";
        return false;
    }
    std::sort(rows.begin(), rows.end(),
              [](const IndexRow& a, const IndexRow& b) { return a.id < b.id; });
    for (size_t i = 1; i < rows.size(); ++i) {
        // Sorting puts equal ids side by side. Names differing only in ASCII case or slash
        // direction collide too.
        if (rows[i].id == rows[i - 1].id) {
            error = "names with the same id " + IdText(rows[i].id) + ": " +
                    items[rows[i - 1].item].name + " and " + items[rows[i].item].name;
            return false;
        }
    }

    package.clear();
    package.reserve(size_t(offset) + rows.size() * kIndexEntrySize);
    AppendU32(package, kPackageMagic);
    AppendU32(package, uint32_t(rows.size()));
    AppendU32(package, uint32_t(offset));
    // Follows items, not the sorted rows, because the offsets were assigned in that order.
    for (const PackageItem& item : items)
        package += item.bytes;
    for (const IndexRow& row : rows) {
        AppendU32(package, row.id);
        AppendU32(package, row.offset);
        AppendU32(package, row.size);
        AppendU32(package, 0);
    }
    return true;
}

} // namespace RenderEngine
