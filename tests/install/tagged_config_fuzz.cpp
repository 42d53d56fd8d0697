// A configuration as it arrives, read through the file name's tags: every key of the text is
// looked up through its tagged forms.
#include <cstddef>
#include <cstdint>

#include "install/tagged_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile file;
    ParseIni(file, reinterpret_cast<const char*>(data), size, "App");
    const TaggedConfig config{&file, "web", "1001"};
    for (const auto& section : file.sections) {
        for (const auto& key : section.second)
            Lookup(config, section.first, key.first, "");
    }
    return 0;
}
