// skintool lint: loads a skin script the way the installer does and resolves everything it
// defines, printing every message of the engine.
#pragma once

#include <filesystem>

namespace SkinTool {

// lint SCRIPT [--root DIR]. 0 when no error (level 3) was logged, 1 otherwise, 2 for wrong
// arguments (named on stderr).
int Lint(int argc, char** argv, int first);
// Lints script with its textures below root (empty: the script's folder): 0 clean, 1 faults.
int LintScript(const std::filesystem::path& script, const std::filesystem::path& root);

} // namespace SkinTool
