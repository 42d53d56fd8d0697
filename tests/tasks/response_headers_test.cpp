// The response headers a resumed download goes by: where a partial answer starts and which
// validator identifies the version of the file.
#include "tasks/response_headers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace WorkerTaskThread;

TEST(ResponseHeaders, ContentRangeStartIsTakenOnlyFromAWellFormedByteRange)
{
    struct Case {
        const char* headers;
        bool valid;
        uint64_t first;
    } cases[] = {
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 100-199/200\r\n", true, 100},
        {"HTTP/1.1 206 Partial Content\r\ncontent-range:  bytes 0-0/1 \r\n", true, 0},
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-9/*\r\n", true, 5},
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 9-5/10\r\n", false, 0},
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-9/9\r\n", false, 0},
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes */200\r\n", false, 0},
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: items 5-9/10\r\n", false, 0},
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes -5-9/10\r\n", false, 0},
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-9\r\n", false, 0},
        {"HTTP/1.1 206 Partial Content\r\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        uint64_t first = 12345;
        EXPECT_EQ(ContentRangeStart(c.headers, first), c.valid);
        if (c.valid)
            EXPECT_EQ(first, c.first);
    }
}

TEST(ResponseHeaders, TheValidatorIsAStrongETagElseTheModificationTime)
{
    struct Case {
        const char* headers;
        const char* validator;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nETag: \"5f-1a\"\r\nLast-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n",
         "\"5f-1a\""},
        {"HTTP/1.1 200 OK\r\nETag: W/\"5f\"\r\nLast-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n",
         "Mon, 01 Jan 2024 00:00:00 GMT"},
        {"HTTP/1.1 200 OK\r\nlast-modified: Tue, 02 Jan 2024 10:00:00 GMT\r\n",
         "Tue, 02 Jan 2024 10:00:00 GMT"},
        {"HTTP/1.1 200 OK\r\nETag: W/\"5f\"\r\n", ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        EXPECT_EQ(RangeValidator(c.headers), c.validator);
    }
}

} // namespace
