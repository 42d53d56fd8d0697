// The portable pieces of skintool's lint and brand: where a script stops parsing, icon files,
// the version information and the signature of a program.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/skintool/icon_file.h"
#include "tools/skintool/installer_config_check.h"
#include "tools/skintool/json_error_position.h"
#include "tools/skintool/p256_point.h"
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

VersionInfoChange VersionOnly(const std::string& version)
{
    VersionInfoChange change;
    change.version = version;
    return change;
}

TEST(VersionInfo, ReplacesTheVersionsAndKeepsTheOtherStrings)
{
    VersionInfoBuilder builder;
    std::string info = builder.Build(u"1.0.0.0", u"Velora");
    std::string error;
    ASSERT_TRUE(SetVersionInfo(info, VersionOnly("2.3.4"), error)) << error;
    EXPECT_EQ(info, builder.Build(u"2.3.4", u"Velora", 0x00020003, 0x00040000));
}

TEST(VersionInfo, ReplacesTheNamedStringsAndKeepsTheVersion)
{
    VersionInfoBuilder builder;
    std::string info = builder.Build(u"1.0.0.0", u"Velora");
    std::string error;
    VersionInfoChange change;
    change.company = u"\u661f\u8fb0 Games"; // a company name in Chinese, longer than before
    change.product = u"Orbit";              // absent from the resource: nothing to change
    ASSERT_TRUE(SetVersionInfo(info, change, error)) << error;
    EXPECT_EQ(info, builder.Build(u"1.0.0.0", change.company));
}

TEST(VersionInfo, RefusesWhatIsNone)
{
    const std::string good = VersionInfoBuilder().Build(u"1.0.0.0", u"Velora");
    for (std::string info : {std::string(), std::string("junk"), good.substr(0, good.size() / 2),
                             std::string(good).replace(0, 2, "\xFF\xFF")}) {
        std::string error;
        EXPECT_FALSE(SetVersionInfo(info, VersionOnly("2.3.4"), error));
        EXPECT_FALSE(error.empty());
    }
    std::string info = good, error;
    EXPECT_FALSE(SetVersionInfo(info, VersionOnly("2.3"), error));
    EXPECT_EQ(info, good);
}

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

TEST(P256Point, TakesOnlyPointsOfTheCurve)
{
    // The curve's base point, a key made by tools/publish keygen, and what is none.
    const std::string base =
        FromHex("6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"
                "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5");
    const std::string made =
        FromHex("67d7cb8f913124d4c2eb18c8b40f071485d6a5c449df89ceafb4d3dbf0230fcb"
                "975f088f8ca87706c52576ef29c5c400e2298d438a01723f757e634e5bde9134");
    const std::string prime =
        FromHex("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
    std::string offCurve = base;
    offCurve[63] = static_cast<char>(offCurve[63] ^ 1);
    EXPECT_TRUE(IsP256Point(base));
    EXPECT_TRUE(IsP256Point(made));
    EXPECT_FALSE(IsP256Point(offCurve));
    EXPECT_FALSE(IsP256Point(prime + base.substr(32))); // x not below p
    EXPECT_FALSE(IsP256Point(base.substr(0, 32) + prime));
    EXPECT_FALSE(IsP256Point(std::string(64, '\0')));
    EXPECT_FALSE(IsP256Point(base.substr(0, 63)));
}

TEST(InstallerConfigCheck, NamesTheLineOfEveryMistake)
{
    const std::string key =
        "Z9fLj5ExJNTC6xjItA8HFIXWpcRJ34nOr7TT2/AjD8uXXwiPjKh3BsUldu8pxcQA4imNQ4oBcj91fmNOW96RNA==";
    const std::string good = "; comment\r\n[App]\r\npublic_key = " + key +
                             "\r\ncaption = Orbit\r\nsize = 646, 442\r\nlayer = MainLayer\r\n"
                             "url_config = http://dl.example.com/install.ini\r\n[App.1001]\r\n"
                             "caption = Orbit (1001)\r\n[RES]\r\ntype = res\r\nscript = ui.json\r\n"
                             "mask_color = 255, 0, 255\r\n[RES.file]\r\n";
    EXPECT_TRUE(CheckInstallerConfig(good, false).empty());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        bool allowUnsigned;
        int line;
        const char* holds;
    } cases[] = {
        {replaced("[App]", "[Ap]"), false, 2, "unknown section [Ap]"},
        {replaced("caption = Orbit\r", "captoin = Orbit\r"), false, 4, "unknown key 'captoin'"},
        {replaced("size = 646, 442", "size = big"), false, 5, "is no size"},
        {replaced("http://dl", "ftp://dl"), false, 7, "is no http:// or https:// address"},
        {replaced("layer = MainLayer\r\n", "layer = MainLayer\r\nmirrors = http://a/ ftp://b/\r\n"),
         false, 7, "names ftp://b/, no http:// or https:// address"},
        {replaced("255, 0, 255", "255, 0"), false, 13, "is no colour"},
        {replaced("[App.1001]", "[App.1001"), false, 8, "is no section header"},
        {replaced("layer = MainLayer\r\n", ""), false, 0, "no layer in [App]"},
        {replaced("script = ui.json", "scripts = ui.json"), false, 12, "unknown key"},
        {replaced(key, key.substr(4)), false, 3, "is no base64 of the 64 bytes"},
        {replaced(key, "A" + key.substr(1)), false, 3, "is no point of the P-256 curve"},
        {replaced(key, "A" + key.substr(1)), true, 3, "is no point of the P-256 curve"},
        {replaced("public_key = " + key + "\r\n", ""), false, 0, "no public_key in [App]"},
    };
    for (const Case& c : cases) {
        std::vector<ConfigProblem> problems = CheckInstallerConfig(c.text, c.allowUnsigned);
        ASSERT_FALSE(problems.empty()) << c.holds;
        EXPECT_EQ(problems.front().line, c.line) << c.holds;
        EXPECT_NE(problems.front().text.find(c.holds), std::string::npos)
            << c.holds << ": " << problems.front().text;
    }
    EXPECT_TRUE(CheckInstallerConfig(replaced("public_key = " + key + "\r\n", ""), true).empty());
    EXPECT_TRUE(
        CheckInstallerConfig(replaced("[App.1001]\r\n", "[App.1001]\r\nmirrors = "
                                                        "http://a/v/ \t HTTPS://b:8443/\r\n"),
                             false)
            .empty());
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
