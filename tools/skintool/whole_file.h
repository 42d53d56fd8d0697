// Whole files read and written at once; a written file appears complete or not at all.
#pragma once

#include <filesystem>
#include <string>

namespace SkinTool {

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
// Writes bytes to path through a temporary file beside it, renamed when complete, so that a
// failure never leaves a damaged file behind and an existing one stays as it was.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes,
                    std::string& error);
// The temporary name beside path that WriteWholeFile and the brand command write first.
std::filesystem::path PartialName(const std::filesystem::path& path);

} // namespace SkinTool
