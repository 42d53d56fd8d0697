#include "app/progress_text.h"

#include <cstdio>

namespace {

const char kProgressFormat[] = "正在安装，进度：%d%%";
const char kDetailOpening[] = "（";
const char kDetailClosing[] = "）";

} // namespace

std::string ProgressText(int percent, const std::string& detail)
{
    char text[64];
    std::snprintf(text, sizeof text, kProgressFormat, percent);
    return detail.empty() ? text : text + (kDetailOpening + detail + kDetailClosing);
}
