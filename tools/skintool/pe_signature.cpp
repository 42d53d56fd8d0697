#include "tools/skintool/pe_signature.h"

#include <cstdint>

namespace SkinTool {

namespace {

constexpr size_t kNewHeaderOffset = 0x3C;
constexpr size_t kFileHeaderSize = 20;
constexpr uint16_t kPe32Magic = 0x10B, kPe32PlusMagic = 0x20B;
constexpr size_t kSecurityEntry = 4;

uint32_t Read32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

} // namespace

bool RemoveSignature(std::string& pe, std::string& error)
{
    error = "not a Windows program";
    if (pe.size() < kNewHeaderOffset + 4 || pe.compare(0, 2, "MZ") != 0)
        return false;
    const size_t header = Read32(pe, kNewHeaderOffset);
    const size_t optional = header + 4 + kFileHeaderSize;
    if (header > pe.size() || pe.size() - header < 4 + kFileHeaderSize + 2 ||
        pe.compare(header, 4, std::string("PE\0\0", 4)) != 0)
        return false;
    const uint16_t magic = static_cast<uint16_t>(Read32(pe, optional) & 0xFFFF);
    if (magic != kPe32Magic && magic != kPe32PlusMagic)
        return false;
    const size_t directory = optional + (magic == kPe32Magic ? 96 : 112);
    const size_t entry = directory + kSecurityEntry * 8;
    if (entry + 8 > pe.size())
        return false;
    const size_t offset = Read32(pe, entry), size = Read32(pe, entry + 4);
    error.clear();
    if (size == 0)
        return true;
    if (offset > pe.size() || size != pe.size() - offset) {
        error = "the program's signature is not at its end";
        return false;
    }
    pe.resize(offset);
    pe.replace(entry, 8, 8, '\0');
    return true;
}

} // namespace SkinTool
