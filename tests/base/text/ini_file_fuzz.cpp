// INI text as it arrives: the embedded configuration and the server's answer. Every key is read
// back.
#include <cstddef>
#include <cstdint>

#include "base/text/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile file;
    ParseIni(file, reinterpret_cast<const char*>(data), size, "App");
    for (const auto& section : file.sections) {
        for (const auto& key : section.second) {
            HasKey(file, section.first, key.first);
            GetValue(file, section.first, key.first);
        }
    }
    return 0;
}
