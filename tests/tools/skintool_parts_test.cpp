// The portable pieces of skintool's lint and brand: where a script stops parsing, icon files,
// the version information and the signature of a program.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/skintool/icon_file.h"
#include "tools/skintool/json_error_position.h"
#include "tools/skintool/pe_signature.h"
#include "tools/skintool/version_info.h"

namespace {

using namespace SkinTool;

TEST(JsonErrorPosition, PointsAtTheRefusedToken)
{
    struct Case {
        const char* text;
        int line, column;
    } cases[] = {
        {"{ \"Widget\": { \"a\": } }", 1, 20},
        {"{\n  \"Widget\": {\n    \"a\": 1,\n    \"b\" 2\n  }\n}\n", 4,
         9}, // a number, at its start
        {"[1 2]", 1, 4},
        {"[1}", 1, 3},
        {"{\"a\": true false}", 1, 12},
        {"{\n  \"Widget\": {\n", 3, 1}, // ends early: the end of the text
        {"", 1, 1},
    };
    for (const Case& c : cases) {
        TextPosition position;
        ASSERT_TRUE(FindJsonErrorPosition(c.text, position)) << c.text;
        EXPECT_EQ(position.line, c.line) << c.text;
        EXPECT_EQ(position.column, c.column) << c.text;
    }
    TextPosition position;
    EXPECT_FALSE(FindJsonErrorPosition("{ \"a\": [1, 2], // comment\n \"b\": {} }", position));
}

TEST(Version, TakesThreeOrFourNumbers)
{
    struct Case {
        const char* text;
        bool taken;
        uint16_t parts[4];
    } cases[] = {
        {"2.3.4", true, {2, 3, 4, 0}},
        {"1.0.0.7", true, {1, 0, 0, 7}},
        {"65535.0.0", true, {65535, 0, 0, 0}},
        {"65536.0.0", false, {}},
        {"1.2", false, {}},
        {"1.2.3.", false, {}},
        {"1.2.3.4.5", false, {}},
        {"1.-2.3", false, {}},
        {" 1.2.3", false, {}},
        {"1.2.3x", false, {}},
    };
    for (const Case& c : cases) {
        uint16_t parts[4] = {9, 9, 9, 9};
        ASSERT_EQ(ParseVersion(c.text, parts), c.taken) << c.text;
        for (int i = 0; c.taken && i < 4; ++i)
            EXPECT_EQ(parts[i], c.parts[i]) << c.text;
    }
}

// A little-endian VS_VERSIONINFO as the documentation lays it out: fixed info, one string table
// with the given strings, and the translation; every block starts on four bytes, and its length
// leaves out the padding after it.
class VersionInfoBuilder {
public:
    std::string Build(const std::u16string& fileVersion, const std::u16string& company,
                      uint32_t versionHigh = 0x00010000, uint32_t versionLow = 0)
    {
        std::string strings = Join({Block(u"FileVersion", 1, Text(fileVersion), ""),
                                    Block(u"CompanyName", 1, Text(company), "")});
        std::string table = Block(u"080404B0", 1, "", strings);
        std::string stringInfo = Block(u"StringFileInfo", 1, "", table);
        std::string var = Block(u"Translation", 0, std::string("\x04\x08\xB0\x04", 4), "");
        std::string varInfo = Block(u"VarFileInfo", 1, "", var);
        std::string fixed(52, '\0');
        Put32(fixed, 0, 0xFEEF04BD);
        for (size_t at : {size_t(8), size_t(16)}) {
            Put32(fixed, at, versionHigh);
            Put32(fixed, at + 4, versionLow);
        }
        return Block(u"VS_VERSION_INFO", 0, fixed, Join({stringInfo, varInfo}));
    }

    static std::string Text(const std::u16string& text)
    {
        std::string bytes;
        for (char16_t c : text + u'\0') {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    }

private:
    static void Put32(std::string& bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
    static void Pad(std::string& bytes) { bytes.resize((bytes.size() + 3) & ~size_t(3), '\0'); }

    static std::string Join(std::initializer_list<std::string> blocks)
    {
        std::string joined;
        for (const std::string& block : blocks) {
            Pad(joined);
            joined += block;
        }
        return joined;
    }

    static std::string Block(const std::u16string& key, uint16_t type, const std::string& value,
                             const std::string& children)
    {
        std::string block(6, '\0');
        block += Text(key);
        Pad(block);
        block += value;
        if (!children.empty()) {
            Pad(block);
            block += children;
        }
        const size_t valueLength = type == 1 ? value.size() / 2 : value.size();
        block[0] = static_cast<char>(block.size() & 0xFF);
        block[1] = static_cast<char>(block.size() >> 8);
        block[2] = static_cast<char>(valueLength & 0xFF);
        block[4] = static_cast<char>(type);
        return block;
    }
};

TEST(VersionInfo, ReplacesTheVersionsAndKeepsTheOtherStrings)
{
    VersionInfoBuilder builder;
    std::string info = builder.Build(u"1.0.0.0", u"Velora");
    std::string error;
    ASSERT_TRUE(SetVersionInfo(info, "2.3.4", error)) << error;
    EXPECT_EQ(info, builder.Build(u"2.3.4", u"Velora", 0x00020003, 0x00040000));
}

TEST(VersionInfo, RefusesWhatIsNone)
{
    const std::string good = VersionInfoBuilder().Build(u"1.0.0.0", u"Velora");
    for (std::string info : {std::string(), std::string("junk"), good.substr(0, good.size() / 2),
                             std::string(good).replace(0, 2, "\xFF\xFF")}) {
        std::string error;
        EXPECT_FALSE(SetVersionInfo(info, "2.3.4", error));
        EXPECT_FALSE(error.empty());
    }
    std::string info = good, error;
    EXPECT_FALSE(SetVersionInfo(info, "2.3", error));
    EXPECT_EQ(info, good);
}

std::string IconFileBytes(uint32_t size, uint32_t offset, const std::string& image)
{
    std::string bytes("\0\0\1\0\1\0", 6);
    bytes += std::string("\x20\x20\0\0\1\0\x20\0", 8);
    for (uint32_t value : {size, offset})
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes + image;
}

TEST(IconFile, SplitsImagesAndNumbersThemInTheGroup)
{
    IconFile icon;
    std::string error;
    ASSERT_TRUE(ParseIconFile(IconFileBytes(4, 22, "PICT"), icon, error)) << error;
    ASSERT_EQ(icon.images.size(), 1u);
    EXPECT_EQ(icon.images[0], "PICT");
    const std::string group = icon.GroupDirectory(7);
    EXPECT_EQ(group.size(), 6u + 14u);
    EXPECT_EQ(GroupIconIds(group), std::vector<uint16_t>{7});
}

TEST(IconFile, RefusesBrokenFiles)
{
    for (const std::string& bytes :
         {std::string(), std::string("BM not an icon"), IconFileBytes(4, 22, "PIC"),
          IconFileBytes(4, 0xFFFFFFF0u, "PICT"), IconFileBytes(0, 22, "PICT"),
          std::string("\0\0\1\0\0\0", 6)}) {
        IconFile icon;
        std::string error;
        EXPECT_FALSE(ParseIconFile(bytes, icon, error));
        EXPECT_FALSE(error.empty());
    }
}

// A PE32 file: MZ header pointing at the PE header, an optional header with its security entry.
std::string PeFile(uint32_t certificateOffset, uint32_t certificateSize, size_t fileSize)
{
    std::string pe(fileSize, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    pe[0x3C] = 0x40;
    pe.replace(0x40, 4, std::string("PE\0\0", 4));
    const size_t optional = 0x40 + 4 + 20;
    pe[optional] = 0x0B;
    pe[optional + 1] = 0x01;
    const size_t entry = optional + 96 + 4 * 8;
    for (int i = 0; i < 4; ++i) {
        pe[entry + i] = static_cast<char>(certificateOffset >> (8 * i) & 0xFF);
        pe[entry + 4 + i] = static_cast<char>(certificateSize >> (8 * i) & 0xFF);
    }
    return pe;
}

TEST(PeSignature, DropsTheCertificateTableAtTheEnd)
{
    std::string pe = PeFile(0x200, 0x40, 0x240), error;
    ASSERT_TRUE(RemoveSignature(pe, error)) << error;
    EXPECT_EQ(pe, PeFile(0, 0, 0x200));

    std::string unsigned_ = PeFile(0, 0, 0x200);
    ASSERT_TRUE(RemoveSignature(unsigned_, error)) << error;
    EXPECT_EQ(unsigned_, PeFile(0, 0, 0x200));
}

TEST(PeSignature, RefusesWhatItCannotRemove)
{
    for (std::string pe : {std::string("MZ"), std::string(0x200, 'x'), PeFile(0x100, 0x40, 0x240),
                           PeFile(0x300, 0x40, 0x240)}) {
        std::string error;
        EXPECT_FALSE(RemoveSignature(pe, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
