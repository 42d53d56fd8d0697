#include "base/log/log_line.h"

#include "base/log/log_file.h"

#include <cstdarg>
#include <cstdio>

namespace LogFile {

void Printf(const char* format, ...)
{
    char line[2000];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    Line(line);
}

} // namespace LogFile
