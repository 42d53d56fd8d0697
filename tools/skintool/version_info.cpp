#include "tools/skintool/version_info.h"

#include <cstdio>
#include <vector>

namespace SkinTool {

namespace {

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr size_t kFixedInfoSize = 52;
constexpr uint16_t kTextValue = 1;

// One block of the tree: a key, a value (text in UTF-16 with its NUL, or bytes) and children.
struct Block {
    std::u16string key;
    uint16_t type = 0;
    std::string value;
    std::vector<Block> children;
};

uint16_t Read16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}

uint32_t Read32(const std::string& bytes, size_t at)
{
    return Read16(bytes, at) | static_cast<uint32_t>(Read16(bytes, at + 2)) << 16;
}

void Put16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    Put16(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

size_t Aligned(size_t offset)
{
    return (offset + 3) & ~size_t(3);
}

// The block at at, ending before end; false when the bytes do not hold one.
bool ParseBlock(const std::string& bytes, size_t at, size_t end, Block& block)
{
    if (at + 6 > end)
        return false;
    const size_t length = Read16(bytes, at), valueLength = Read16(bytes, at + 2);
    block.type = Read16(bytes, at + 4);
    const size_t blockEnd = at + length;
    if (length < 6 || blockEnd > end)
        return false;
    size_t p = at + 6;
    for (;; p += 2) {
        if (p + 2 > blockEnd)
            return false;
        const char16_t c = Read16(bytes, p);
        if (c == 0)
            break;
        block.key += c;
    }
    p = Aligned(p + 2);
    const size_t valueBytes = block.type == kTextValue ? valueLength * 2 : valueLength;
    if (p + valueBytes > blockEnd)
        return false;
    block.value = bytes.substr(p, valueBytes);
    for (p = Aligned(p + valueBytes); p < blockEnd; p = Aligned(p)) {
        Block child;
        if (!ParseBlock(bytes, p, blockEnd, child))
            return false;
        p += Read16(bytes, p);
        block.children.push_back(std::move(child));
    }
    return true;
}

void PadTo4(std::string& out)
{
    out.resize(Aligned(out.size()), '\0');
}

void WriteBlock(const Block& block, std::string& out)
{
    const size_t start = out.size();
    out.append(6, '\0');
    for (char16_t c : block.key + u'\0') {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    PadTo4(out);
    out += block.value;
    for (const Block& child : block.children) {
        PadTo4(out);
        WriteBlock(child, out);
    }
    const size_t valueLength =
        block.type == kTextValue ? block.value.size() / 2 : block.value.size();
    Put16(out, start, static_cast<uint16_t>(out.size() - start));
    Put16(out, start + 2, static_cast<uint16_t>(valueLength));
    Put16(out, start + 4, block.type);
}

// A text value: UTF-16 little-endian with its NUL.
std::string Utf16Value(const std::u16string& text)
{
    std::string value;
    for (char16_t c : text + u'\0') {
        value += static_cast<char>(c & 0xFF);
        value += static_cast<char>(c >> 8);
    }
    return value;
}

// The string the change gives key, or null when it keeps it.
const std::u16string* ChangedString(const VersionInfoChange& change, const std::u16string& version,
                                    const std::u16string& key)
{
    const std::u16string* value = nullptr;
    if (key == u"FileVersion" || key == u"ProductVersion")
        value = &version;
    else if (key == u"CompanyName")
        value = &change.company;
    else if (key == u"ProductName")
        value = &change.product;
    else if (key == u"FileDescription")
        value = &change.description;
    return value && !value->empty() ? value : nullptr;
}

// Every string below block that the change names.
void SetStrings(Block& block, const VersionInfoChange& change, const std::u16string& version)
{
    for (Block& child : block.children) {
        const std::u16string* value =
            child.type == kTextValue ? ChangedString(change, version, child.key) : nullptr;
        if (value)
            child.value = Utf16Value(*value);
        SetStrings(child, change, version);
    }
}

} // namespace

bool ParseVersion(const std::string& text, uint16_t (&parts)[4])
{
    unsigned values[4] = {0, 0, 0, 0};
    int consumed = 0;
    int count = std::sscanf(text.c_str(), "%u.%u.%u%n.%u%n", &values[0], &values[1], &values[2],
                            &consumed, &values[3], &consumed);
    if (count < 3 || size_t(consumed) != text.size() ||
        text.find_first_of("+- ") != std::string::npos)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (values[i] > 0xFFFF)
            return false;
        parts[i] = static_cast<uint16_t>(values[i]);
    }
    return true;
}

bool SetVersionInfo(std::string& resource, const VersionInfoChange& change, std::string& error)
{
    uint16_t parts[4] = {0, 0, 0, 0};
    if (!change.version.empty() && !ParseVersion(change.version, parts)) {
        error = "not a version X.Y.Z: " + change.version;
        return false;
    }
    Block root;
    if (!ParseBlock(resource, 0, resource.size(), root) || root.key != u"VS_VERSION_INFO" ||
        root.value.size() != kFixedInfoSize || Read32(root.value, 0) != kFixedInfoSignature) {
        error = "the program's version information cannot be read";
        return false;
    }
    const uint32_t high = uint32_t(parts[0]) << 16 | parts[1],
                   low = uint32_t(parts[2]) << 16 | parts[3];
    for (size_t at : {size_t(8), size_t(16)}) { // file version, then product version
        if (change.version.empty())
            break;
        Put32(root.value, at, high);
        Put32(root.value, at + 4, low);
    }
    SetStrings(root, change, std::u16string(change.version.begin(), change.version.end()));
    resource.clear();
    WriteBlock(root, resource);
    return true;
}

} // namespace SkinTool
