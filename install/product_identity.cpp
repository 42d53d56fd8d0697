#include "install/product_identity.h"

#include "base/files/path_safety.h"

#include <cctype>

namespace {

const char kWindowsFolder[] = "%WINDIR%\\";

ProductIdentity currentProduct;

bool IsUsableRecord(const std::string& path)
{
    const std::string windows = kWindowsFolder;
    if (path.compare(0, windows.size(), windows) == 0)
        return IsSafeRelativeName(path.substr(windows.size()));
    return path.size() > 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path.compare(1, 2, ":\\") == 0 && IsSafeRelativeName(path.substr(3));
}

// The plain [App] value of key when usable, else fallback.
std::string Chosen(const IniFile& config, const char* key, const std::string& fallback,
                   bool (*usable)(const std::string&))
{
    std::string value = GetValue(config, "App", key);
    return usable(value) ? value : fallback;
}

} // namespace

ProductIdentity ProductIdentityOf(const IniFile& config)
{
    ProductIdentity identity;
    identity.name = Chosen(config, "caption", identity.name, IsPlainFileName);
    identity.name = Chosen(config, "product", identity.name, IsPlainFileName);
    identity.installRecord =
        Chosen(config, "install_record", identity.installRecord, IsUsableRecord);
    identity.uninstaller = Chosen(config, "uninstaller", identity.uninstaller, IsPlainFileName);
    identity.manifest = Chosen(config, "manifest", identity.manifest, IsPlainFileName);
    return identity;
}

const ProductIdentity& CurrentProduct()
{
    return currentProduct;
}

void SetCurrentProduct(const ProductIdentity& identity)
{
    currentProduct = identity;
}
