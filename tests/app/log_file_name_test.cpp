/*
 * Checks how LogFileName builds the log's name from the window caption.
 */
#include "app/log_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(LogFileName, IsTheCaptionWithCharactersFileNamesCannotHoldReplaced)
{
    // Each forbidden or control character becomes one underscore, while blanks and brackets stay.
    // An empty caption also drops the hyphen, giving "setup.log".
    const struct {
        std::string caption, name;
    } rows[] = {
        {"VeloraPlay", "VeloraPlay-setup.log"},
        {"VeloraPlay (1001)", "VeloraPlay (1001)-setup.log"},
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j-setup.log"},
        {"tab\there\nline", "tab_here_line-setup.log"},
        {"\xCE\xA8\xC0\xD6", "\xCE\xA8\xC0\xD6-setup.log"}, // GBK bytes stay as they are
        {"", "setup.log"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LogFileName(row.caption), row.name) << row.caption;
}

} // namespace
