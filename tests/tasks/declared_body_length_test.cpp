// Which body length a response's headers declare, as the download tasks read them from the URL
// moniker services' raw headers.
#include "tasks/declared_body_length.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WorkerTaskThread::DeclaredBodyLength;
using WorkerTaskThread::ReadDeclaredBodyLength;

// Each row pairs raw headers with the expected kind and length. Names match in any case, and lines
// may end in a bare line feed. Repeated lengths must agree: 7 and 7 declare 7, while 7 and 8 are
// invalid, and a bad value between two good ones still spoils the result. The largest length
// accepted is 2^63 - 1; one more is invalid, not cut down. With gzip or chunked transfer the
// length is left out, since it would not count the bytes delivered.
TEST(DeclaredBodyLength, IsReadFromTheHeadersOrLeftOutWhenItDoesNotCountTheDeliveredBytes)
{
    constexpr auto kNone = DeclaredBodyLength::kNone;
    constexpr auto kDeclared = DeclaredBodyLength::kDeclared;
    constexpr auto kInvalid = DeclaredBodyLength::kInvalid;
    struct Case {
        const char* headers;
        DeclaredBodyLength::Kind kind;
        // Expected to be 0 for the kinds other than kDeclared, so kind alone tells a declared
        // empty body from no length.
        uint64_t bytes;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 4251\r\nServer: x\r\n\r\n", kDeclared, 4251},
        {"HTTP/1.1 200 OK\r\ncontent-length:\t0 \r\n", kDeclared, 0},
        {"HTTP/1.0 200 OK\nCONTENT-LENGTH: 9223372036854775807\n", kDeclared, 9223372036854775807u},
        {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Length: 7\r\n", kDeclared, 7},
        {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Encoding: identity\r\n", kDeclared, 7},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", kNone, 0},
        {"", kNone, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Encoding: gzip\r\n", kNone, 0},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 7\r\n", kNone, 0},
        {"HTTP/1.1 200 OK\r\nX-Content-Length: 7\r\n", kNone, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Length: 8\r\n", kInvalid, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n", kInvalid, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n", kInvalid, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: \r\n", kInvalid, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 7, 7\r\n", kInvalid, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775808\r\n", kInvalid, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n", kInvalid, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nContent-Length: x\r\nContent-Length: 8\r\n",
         kInvalid, 0},
    };
    for (const Case& c : cases) {
        // Names the failing row by its headers.
        SCOPED_TRACE(c.headers);
        DeclaredBodyLength length = ReadDeclaredBodyLength(c.headers);
        EXPECT_EQ(length.kind, c.kind);
        EXPECT_EQ(length.bytes, c.bytes);
    }
}

} // namespace
