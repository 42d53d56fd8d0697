// printf-style lines for the process's log (LogFile): the few values support reads (addresses,
// statuses, sizes, codes) formatted in place. Lines longer than 2000 bytes are cut.
#pragma once

namespace LogFile {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void Printf(const char* format, ...);

} // namespace LogFile
