// skintool lint: loads a skin script the way the installer does and resolves everything it
// defines, printing every message of the engine, then every reference that resolves to nothing
// and every widget the installer's screens need that the skin lacks, with its line and column.
#pragma once

#include <filesystem>
#include <string>

namespace SkinTool {

// lint SCRIPT [--root DIR] [--layer NAME]. 0 when no error (level 3) was logged and nothing
// failed to resolve, 1 otherwise, 2 for wrong arguments (named on stderr).
int Lint(int argc, char** argv, int first);
// Lints script with its textures below root (empty: the script's folder): 0 clean, 1 faults. The
// installer's screens are looked for in the widget item layer, or, when layer is empty, in
// "MainLayer" if the script has one.
int LintScript(const std::filesystem::path& script, const std::filesystem::path& root,
               const std::string& layer);

} // namespace SkinTool
