// The response headers a resumed download goes by: where a partial answer starts and which
// validator identifies the version of the file.
#include "tasks/response_headers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace WorkerTaskThread;

// Runs three header readers over tables of raw response heads: the start of a byte range, the
// validator and the retry wait. Each row pairs the text with the expected result, and SCOPED_TRACE
// puts the failing text in the message. Two readers return whether the header could be used and
// write the number to an output argument, while the validator reader returns text that is empty
// when there is none.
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
        // No row expects 12345, so a reader that reports success without writing the output fails,
        // even where the expected start is 0.
        uint64_t first = 12345;
        EXPECT_EQ(ContentRangeStart(c.headers, first), c.valid);
        // After a refusal the output is not compared, so these rows promise nothing about its
        // value.
        if (c.valid)
            EXPECT_EQ(first, c.first);
    }
}

TEST(ResponseHeaders, TheValidatorIsAStrongETagElseTheModificationTime)
{
    // The quotes belong to an ETag's value and must be returned with it. A W/ prefix marks a weak
    // tag, which is passed over for the date, or for an empty string when there is no date.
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

TEST(ResponseHeaders, RetryAfterIsSecondsOrADateAgainstTheAnswersOwnDate)
{
    // A date becomes a wait by subtracting the Date header. From 28 Feb 23:59:50 to 1 Mar 00:00:10
    // in 2024 that is 10 seconds, the whole of 29 Feb and 10 more: 86420.
    struct Case {
        const char* headers;
        bool given;
        uint64_t seconds;
    } cases[] = {
        {"HTTP/1.1 503 Service Unavailable\r\nRetry-After: 120\r\n", true, 120},
        {"HTTP/1.1 429 Too Many Requests\r\nretry-after:  0 \r\n", true, 0},
        {"HTTP/1.1 503 Service Unavailable\r\nDate: Wed, 21 Oct 2015 07:28:00 GMT\r\n"
         "Retry-After: Wed, 21 Oct 2015 07:28:30 GMT\r\n",
         true, 30},
        // Across a month's and a leap year's end.
        {"HTTP/1.1 503 Service Unavailable\r\nDate: Wed, 28 Feb 2024 23:59:50 GMT\r\n"
         "Retry-After: Fri, 01 Mar 2024 00:00:10 GMT\r\n",
         true, 86400 + 20},
        {"HTTP/1.1 503 Service Unavailable\r\nDate: Sat, 31 Dec 2022 23:59:59 GMT\r\n"
         "Retry-After: Sun, 01 Jan 2023 00:00:04 GMT\r\n",
         true, 5},
        // A time already past asks for no wait.
        {"HTTP/1.1 503 Service Unavailable\r\nDate: Wed, 21 Oct 2015 07:28:00 GMT\r\n"
         "Retry-After: Wed, 21 Oct 2015 07:27:00 GMT\r\n",
         true, 0},
        // A date without the answer's own, or in another form, tells nothing.
        {"HTTP/1.1 503 Service Unavailable\r\nRetry-After: Wed, 21 Oct 2015 07:28:30 GMT\r\n",
         false, 0},
        {"HTTP/1.1 503 Service Unavailable\r\nDate: Wed, 21 Oct 2015 07:28:00 GMT\r\n"
         "Retry-After: Wednesday, 21-Oct-15 07:28:30 GMT\r\n",
         false, 0},
        {"HTTP/1.1 503 Service Unavailable\r\nDate: Wed, 21 Oct 2015 07:28:00 GMT\r\n"
         "Retry-After: Wed, 21 Foo 2015 07:28:30 GMT\r\n",
         false, 0},
        {"HTTP/1.1 503 Service Unavailable\r\nRetry-After: -5\r\n", false, 0},
        {"HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1.5\r\n", false, 0},
        {"HTTP/1.1 503 Service Unavailable\r\nRetry-After: \r\n", false, 0},
        {"HTTP/1.1 503 Service Unavailable\r\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        // Starting from a nonzero value lets the rows that expect a wait of 0 prove that the
        // reader wrote it.
        uint64_t seconds = 12345;
        EXPECT_EQ(RetryAfterSeconds(c.headers, seconds), c.given);
        if (c.given) {
            EXPECT_EQ(seconds, c.seconds);
        }
    }
}

} // namespace
