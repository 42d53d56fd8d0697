/*
 * Checks the progress line built from a percentage and an optional detail text.
 */
#include "app/progress_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressText, ThePercentComesFirstAndTheDetailInBracketsAfterIt)
{
    // An empty detail leaves out the brackets too; any other text appears unchanged between
    // full-width ones.
    const struct {
        int percent;
        const char* detail;
        const char* text;
    } rows[] = {
        {0, "", "正在安装，进度：0%"},
        {100, "", "正在安装，进度：100%"},
        {42, "12.3 MB / 45.6 MB，2.1 MB/s", "正在安装，进度：42%（12.3 MB / 45.6 MB，2.1 MB/s）"},
        {85, "正在解压 core.7z", "正在安装，进度：85%（正在解压 core.7z）"},
        {5, "0.1 MB，40 KB/s", "正在安装，进度：5%（0.1 MB，40 KB/s）"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ProgressText(row.percent, row.detail), row.text) << row.detail;
}

} // namespace
