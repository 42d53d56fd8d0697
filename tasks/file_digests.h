// The digests a file download computed of the bytes it wrote, as they passed.
#pragma once

#include <string>

namespace WorkerTaskThread {

// Lower-case hexadecimal. Both are empty when the download saw not every byte of the file (a
// failed transfer, nothing written, or a file that already held bytes when it began): the caller
// must then read the file itself.
struct FileDigests {
    std::string md5;
    std::string sha256;
};

} // namespace WorkerTaskThread
