// What tells this product's installation apart from another product's made from the same build:
// the names it gives the record of its install folder, its Uninstall entry, its remover and its
// manifest. They come from the plain [App] keys of the embedded configuration, never from a
// channel's tagged ones, so that every channel of one product (and its remover, whose file name
// carries no tags) shares one installation.
#pragma once

#include "base/text/ini_file.h"

#include <string>

struct ProductIdentity {
    std::string name = "VeloraPlay";             // [App] product, else [App] caption
    std::string installRecord = kDefaultRecord;  // [App] install_record
    std::string uninstaller = "uninstall.exe";   // [App] uninstaller
    std::string manifest = "uninstall.manifest"; // [App] manifest

    // The record the VeloraPlay lobby reads to find itself; %WINDIR% is the Windows folder.
    static constexpr const char* kDefaultRecord = "%WINDIR%\\Velora\\Velora_Install.ini";
};

// The identity config names. A value that is not usable (a name with a separator, a device name
// or a dot at its end; a record that is not an absolute path or a path below %WINDIR%) keeps the
// default, and so does a missing one.
ProductIdentity ProductIdentityOf(const IniFile& config);

// The identity of this process's product, set once at start-up from the embedded configuration.
const ProductIdentity& CurrentProduct();
void SetCurrentProduct(const ProductIdentity& identity);
