// The results of an extraction: the LZMA SDK's and the installer's own never share a value, the
// box and the log show each by its published number, and the result decides whether the archive
// is fetched anew.
#include "install/archive_result.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtractResult, SdkAndInstallerResultsStayApartAndShowTheirPublishedNumbers)
{
    struct Case {
        const char* what;
        int result;
        bool sdk;
        int number;
        bool archiveFault;
    } cases[] = {
        {"the SDK's corrupt data", 1, true, 1, true},
        {"the SDK's out of memory", 2, true, 2, false},
        {"the SDK's checksum error", 3, true, 3, true},
        {"the SDK's unexpected end of input", 6, true, 6, true},
        {"the SDK's failure of its own", 11, true, 11, false},
        {"the SDK's not a 7z archive", 17, true, 17, true},
        {"cannot open", EXTRACT_CANNOT_OPEN, false, 1, true},
        {"no memory", EXTRACT_NO_MEMORY, false, 2, false},
        {"cannot write", EXTRACT_CANNOT_WRITE, false, 11, false},
        {"unsafe name", EXTRACT_UNSAFE_NAME, false, 20, true},
        {"too large", EXTRACT_TOO_LARGE, false, 21, false},
        {"cancelled", EXTRACT_CANCELLED, false, 22, false},
        {"not verified", EXTRACT_NOT_VERIFIED, false, 23, true},
        {"through a link", EXTRACT_THROUGH_LINK, false, 24, false},
        {"none", EXTRACT_OK, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSdkResult(c.result), c.sdk);
        EXPECT_EQ(ExtractResultNumber(c.result), c.number);
        EXPECT_EQ(IsArchiveFault(c.result), c.archiveFault);
    }
}

} // namespace
