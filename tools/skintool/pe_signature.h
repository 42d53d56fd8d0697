// The Authenticode signature of a PE program: its certificate table, found through the security
// entry of the optional header's data directory.
#pragma once

#include <string>

namespace SkinTool {

// pe without its certificate table (dropped from the end of the file, the directory entry
// cleared); unchanged when it has none. False with a message when pe is no PE program, or its
// table is not at its end where a signer puts it.
bool RemoveSignature(std::string& pe, std::string& error);

} // namespace SkinTool
