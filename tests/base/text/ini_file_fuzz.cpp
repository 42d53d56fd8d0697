// INI text as it arrives: the embedded configuration and the server's answer. Every key read
// back is looked up again through the tagged forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile file;
    ParseIni(file, reinterpret_cast<const char*>(data), size, "App");
    const TaggedConfig config{&file, "web", "1001"};
    for (const auto& section : file.sections) {
        for (const auto& key : section.second) {
            HasKey(file, section.first, key.first);
            GetValue(file, section.first, key.first);
            Lookup(config, section.first, key.first, "");
        }
    }
    return 0;
}
