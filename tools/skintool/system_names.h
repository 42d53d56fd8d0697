// Names as the installer sees them: GBK bytes (code page 936), whatever the tool runs on. On Linux
// file names and arguments are UTF-8; on Windows they are read wide or in the ANSI code page.
#pragma once

#include <filesystem>
#include <string>

namespace SkinTool {

// The GBK bytes of a relative path with "/" between folders; false when a character has no GBK
// form or the bytes are not valid text.
bool PathToSystemName(const std::filesystem::path& relative, std::string& name);
// A path for messages, in the encoding the tool prints in; never fails.
std::string DisplayName(const std::filesystem::path& path);
// The GBK bytes of a command-line argument.
bool ArgumentToSystemName(const std::string& argument, std::string& name);
// UTF-8 text (as skin scripts and configurations are kept in git) in GBK; false when text is no
// UTF-8 or holds a character without a GBK form.
bool Utf8TextToGbk(const std::string& text, std::string& gbk);

} // namespace SkinTool
