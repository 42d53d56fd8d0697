// skintool lint: loads a skin script the way the installer does and resolves everything it
// defines, printing every message of the engine.
#pragma once

namespace SkinTool {

// lint SCRIPT [--root DIR]. 0 when no error (level 3) was logged, 1 otherwise, 2 for wrong
// arguments.
int Lint(int argc, char** argv, int first);

} // namespace SkinTool
