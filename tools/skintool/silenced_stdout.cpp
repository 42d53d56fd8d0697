#include "tools/skintool/silenced_stdout.h"

#include <cstdio>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define open _open
const char kNullDevice[] = "NUL";
#else
#include <unistd.h>
const char kNullDevice[] = "/dev/null";
#endif

namespace SkinTool {

SilencedStdout::SilencedStdout()
{
    std::fflush(stdout);
    const int null = open(kNullDevice, O_WRONLY);
    if (null < 0)
        return;
    saved_ = dup(fileno(stdout));
    if (saved_ >= 0)
        dup2(null, fileno(stdout));
    close(null);
}

SilencedStdout::~SilencedStdout()
{
    if (saved_ < 0)
        return;
    std::fflush(stdout);
    dup2(saved_, fileno(stdout));
    close(saved_);
}

} // namespace SkinTool
