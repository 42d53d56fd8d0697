// skintool brand: a new installer from a built one, with its configuration, skin, icon or
// version information replaced through Windows' own resource functions, so that a release is
// rebranded without a compiler. Windows build only (on Linux, skintool.exe under Wine).
#pragma once

namespace SkinTool {

// brand IN.exe OUT.exe [--config config.ini] [--skin DIR] [--icon ICO] [--version X.Y.Z]
//       [--company TEXT] [--product TEXT] [--description TEXT] [--unsigned].
// 0 when OUT was written, 1 when an input was refused or writing failed (OUT is then not made
// or left as it was, IN is never changed), 2 for wrong arguments or a build without it.
int Brand(int argc, char** argv, int first);

} // namespace SkinTool
