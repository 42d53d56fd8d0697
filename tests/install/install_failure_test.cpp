/*
 * Checks, row by row, that an install error's step selects both the text shown to the user and the
 * process exit code, with the error's number and text only filled into that message.
 */
#include "install/install_failure.h"

#include "install/archive_result.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallError, GivesTheTextOfItsBoxAndItsExitCodeByItsStepAlone)
{
    struct Case {
        // Holds the step, then a number, then a text; a row naming only its step leaves the other
        // two at their defaults. {EXTRACTION, 17, "core.7z"} must put both the name and 17 into
        // the message.
        InstallError error;
        const char* message;
        // Not derivable from the message: an unsafe archive name and a failed download share their
        // wording but exit with different codes.
        InstallerExitCode code;
    } cases[] = {
        {{InstallStep::FOLDER}, "安装失败：无法创建安装目录", EXIT_FOLDER_FAILED},
        {{InstallStep::CONNECTION}, "安装失败：连接更新服务器失败，请稍后再试", EXIT_CONFIG_FAILED},
        // The server's text is shown as it is, whatever it reads like.
        {{InstallStep::SERVER_REFUSAL, 0, "安装失败：连接更新服务器失败，请稍后再试"},
         "安装失败：连接更新服务器失败，请稍后再试",
         EXIT_CONFIG_FAILED},
        {{InstallStep::ANSWER_CHECK},
         "安装失败：服务器回应未通过校验，请稍后再试",
         EXIT_CONFIG_FAILED},
        {{InstallStep::UNSAFE_ARCHIVE_NAME, 0, "..\\x.7z"},
         "安装失败：无法下载更新文件：..\\x.7z",
         EXIT_CONFIG_FAILED},
        {{InstallStep::DOWNLOAD, 0, "core.7z"},
         "安装失败：无法下载更新文件：core.7z",
         EXIT_DOWNLOAD_FAILED},
        {{InstallStep::EXTRACTION, 17, "core.7z"},
         "安装失败：无法解压文件 core.7z，错误17",
         EXIT_EXTRACTION_FAILED},
        // The installer's own results by their published numbers.
        {{InstallStep::EXTRACTION, EXTRACT_CANNOT_WRITE, "core.7z"},
         "安装失败：无法解压文件 core.7z，错误11",
         EXIT_EXTRACTION_FAILED},
        {{InstallStep::EXTRACTION, EXTRACT_UNSAFE_NAME, "core.7z"},
         "安装失败：无法解压文件 core.7z，错误20",
         EXIT_EXTRACTION_FAILED},
        {{InstallStep::RUNNING_LOBBY}, "", EXIT_LOBBY_RUNNING},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallErrorMessage(c.error), c.message);
        // The message identifies the failing row, except for RUNNING_LOBBY, whose text is empty.
        EXPECT_EQ(InstallErrorExitCode(c.error), c.code) << c.message;
    }
}

} // namespace
