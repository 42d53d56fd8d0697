// skintool render: builds one layer of a skin in an off-screen target, composes a frame and saves
// it as a BMP, so that every screen of a skin can be seen without running an installation.
#pragma once

namespace SkinTool {

// render SCRIPT LAYER OUT.bmp [--size WxH] [--show NAME...] [--hide NAME...]. 0 when the picture
// was written, 1 when the script, the layer, a named child or the file failed, 2 for wrong
// arguments.
int Render(int argc, char** argv, int first);

} // namespace SkinTool
