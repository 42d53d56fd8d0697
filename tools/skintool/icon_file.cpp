#include "tools/skintool/icon_file.h"

namespace SkinTool {

namespace {

constexpr size_t kDirectorySize = 6;    // reserved, type 1, count
constexpr size_t kFileEntrySize = 16;   // 12 bytes of description, then size and offset
constexpr size_t kGroupEntrySize = 14;  // 12 bytes of description, then the resource id
constexpr size_t kDescriptionSize = 12; // width ... bit count, and the image's size
constexpr uint16_t kIconType = 1;

uint32_t ReadLe(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

void AppendLe(std::string& out, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

} // namespace

std::string IconFile::GroupDirectory(uint16_t firstId) const
{
    std::string group;
    AppendLe(group, 0, 2);
    AppendLe(group, kIconType, 2);
    AppendLe(group, static_cast<uint32_t>(images.size()), 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        group += entries[i];
        AppendLe(group, static_cast<uint32_t>(firstId + i), 2);
    }
    return group;
}

bool ParseIconFile(const std::string& bytes, IconFile& icon, std::string& error)
{
    error = "not an icon file";
    if (bytes.size() < kDirectorySize || ReadLe(bytes, 0, 2) != 0 ||
        ReadLe(bytes, 2, 2) != kIconType)
        return false;
    const size_t count = ReadLe(bytes, 4, 2);
    if (count == 0) {
        error = "the icon file holds no image";
        return false;
    }
    if (bytes.size() < kDirectorySize + count * kFileEntrySize)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kDirectorySize + i * kFileEntrySize;
        const size_t size = ReadLe(bytes, entry + 8, 4), offset = ReadLe(bytes, entry + 12, 4);
        if (size == 0 || offset > bytes.size() || size > bytes.size() - offset) {
            error = "the icon file's image " + std::to_string(i + 1) + " lies outside it";
            return false;
        }
        icon.entries.push_back(bytes.substr(entry, kDescriptionSize));
        icon.images.push_back(bytes.substr(offset, size));
    }
    error.clear();
    return true;
}

std::vector<uint16_t> GroupIconIds(const std::string& group)
{
    std::vector<uint16_t> ids;
    if (group.size() < kDirectorySize)
        return ids;
    const size_t count = ReadLe(group, 4, 2);
    for (size_t i = 0; i < count && kDirectorySize + (i + 1) * kGroupEntrySize <= group.size(); ++i)
        ids.push_back(static_cast<uint16_t>(
            ReadLe(group, kDirectorySize + i * kGroupEntrySize + kDescriptionSize, 2)));
    return ids;
}

} // namespace SkinTool
