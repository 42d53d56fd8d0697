/*
 * Parses small INI texts and checks the product identity derived from them: its name, the path of
 * its install record, and the file names of its uninstaller and manifest. The values come from the
 * plain [App] section, and one that cannot be used leaves the default in place. Each test goes
 * through Of, which parses the text and derives the identity in one step.
 */
#include "install/product_identity.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

ProductIdentity Of(const char* text)
{
    IniFile config;
    ParseIni(config, text, std::strlen(text), std::string());
    return ProductIdentityOf(config);
}

TEST(ProductIdentity, TheShippedConfigurationKeepsTheVeloraPlayNames)
{
    ProductIdentity identity = Of("[App]\ncaption = VeloraPlay\n");
    EXPECT_EQ(identity.name, "VeloraPlay");
    EXPECT_EQ(identity.installRecord, "%WINDIR%\\Velora\\Velora_Install.ini");
    EXPECT_EQ(identity.uninstaller, "uninstall.exe");
    EXPECT_EQ(identity.manifest, "uninstall.manifest");
}

// A channel's own caption (the README's example) names no product of its own: every channel of
// a build shares one installation and one Uninstall entry.
TEST(ProductIdentity, ChannelsShareTheProduct)
{
    // The tagged section even sets a product key, and the name must still come from [App].
    EXPECT_EQ(Of("[App]\ncaption = VeloraPlay\n[App.1001]\ncaption = VeloraPlay (1001)\n"
                 "product = Other\ninstall_record = C:\\other.ini\n")
                  .name,
              "VeloraPlay");
    EXPECT_EQ(Of("[App]\ncaption = VeloraPlay\ncaption.1001 = VeloraPlay (1001)\n").name,
              "VeloraPlay");
}

TEST(ProductIdentity, ABrandNamesItsOwn)
{
    // Caption and product differ here on purpose: when both are present, product gives the name.
    ProductIdentity identity = Of("[App]\ncaption = Orbit Setup\nproduct = Orbit\n"
                                  "install_record = %WINDIR%\\Orbit\\Orbit_Install.ini\n"
                                  "uninstaller = remove-orbit.exe\nmanifest = orbit.manifest\n");
    EXPECT_EQ(identity.name, "Orbit");
    EXPECT_EQ(identity.installRecord, "%WINDIR%\\Orbit\\Orbit_Install.ini");
    EXPECT_EQ(identity.uninstaller, "remove-orbit.exe");
    EXPECT_EQ(identity.manifest, "orbit.manifest");
    // Without a product key the caption stands in as the name.
    EXPECT_EQ(Of("[App]\ncaption = Orbit\n").name, "Orbit");
    // A full drive path is accepted as well as one below %WINDIR%.
    EXPECT_EQ(Of("[App]\ninstall_record = D:\\Records\\orbit.ini\n").installRecord,
              "D:\\Records\\orbit.ini");
}

TEST(ProductIdentity, UnusableValuesKeepTheDefaults)
{
    // Taken from a default-constructed identity, so the rows still hold when the default texts
    // change.
    const ProductIdentity defaults;
    // Each text spoils its values in other ways: separators, reserved device names, a trailing
    // dot, a colon, a share, a record path without a root. "C:\a\..\..\x.ini" goes 1, 0, -1 and so
    // climbs above the drive's root.
    const char* const configs[] = {
        "[App]\nproduct = A\\B\nuninstaller = ..\\x.exe\nmanifest = sub\\m.manifest\n"
        "install_record = Orbit.ini\n",
        "[App]\nproduct = CON\nuninstaller = nul.exe\nmanifest = m.\n"
        "install_record = %WINDIR%\\..\\x.ini\n",
        "[App]\ncaption = Setup: Orbit\ninstall_record = \\\\server\\share\\x.ini\n",
        "[App]\ninstall_record = C:\\a\\..\\..\\x.ini\n",
    };
    for (const char* text : configs) {
        ProductIdentity identity = Of(text);
        EXPECT_EQ(identity.name, defaults.name) << text;
        EXPECT_EQ(identity.installRecord, defaults.installRecord) << text;
        EXPECT_EQ(identity.uninstaller, defaults.uninstaller) << text;
        EXPECT_EQ(identity.manifest, defaults.manifest) << text;
    }
}

} // namespace
