// The server's install answer: any bytes as the content of a finished configuration request,
// applied to an install state that already holds an earlier answer's lists.
#include <cstddef>
#include <cstdint>
#include <string>

#include "install/install_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstallState state;
    state.files.push_back({"old.7z", "00000000000000000000000000000000"});
    state.links.push_back({16, "Old", "old.exe"});
    const std::string content(reinterpret_cast<const char*>(data), size);
    ApplyInstallConfigAnswer(state, true, content, "http://127.0.0.1:8765/cfg/install.ini?x=1",
                             kInstallConfigTag);
    return 0;
}
