// The progress label's text: the percent players and support staff know, then what the
// installation is doing, if anything is said about it.
#pragma once

#include <string>

// "正在安装，进度：N%", followed by "（DETAIL）" when detail is not empty:
// "正在安装，进度：42%（12.3 MB / 45.6 MB，2.1 MB/s）", "正在安装，进度：85%（正在解压 core.7z）".
std::string ProgressText(int percent, const std::string& detail);
