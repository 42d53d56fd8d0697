/*
 * Checks the steps that decide whether an answer is recent enough to use. ReadReleaseStamp
 * collects a release number, an expiry date and a malformed flag from comment lines; JudgeRelease
 * then weighs such a stamp against the installed release, a required minimum and the current day.
 * Dates are yyyymmdd integers, so comparing them as numbers puts them in order, and 0 stands for
 * no release or no expiry.
 */
#include "install/release_stamp.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadReleaseStamp, TakesTheCommentLinesOfTheSignedPart)
{
    // A bad line sets malformed but keeps what was read before it: after a second ;release line
    // the first value, 4, still stands. A repeated line is malformed even when it says the same as
    // the first.
    struct Case {
        std::string signedPart;
        bool malformed;
        // Eighteen digits are the limit: 999999999999999999 is read, 1000000000000000000 is
        // malformed although it would fit in 64 bits.
        uint64_t release;
        // 2028-02-29 becomes 20280229, while 2027-02-29 is refused because 2027 is no leap year;
        // the field then stays 0.
        int expires;
    } cases[] = {
        {"; Install configuration\r\n;release=17\r\n[CONFIG]\r\n", false, 17, 0},
        {";release=3\n;expires=2027-02-28\n[FILES]\n", false, 3, 20270228},
        {";expires=2028-02-29 \t\r\n;release=999999999999999999\r\n", false, 999999999999999999ull,
         20280229},
        {"[CONFIG]\r\nhomepage=http://example.com/\r\n", false, 0, 0},
        // Only a line that starts with the prefix counts.
        {"a=1;release=5\r\n ;release=6\r\n", false, 0, 0},
        {";release=\r\n", true, 0, 0},
        {";release=0\r\n", true, 0, 0},
        {";release=-4\r\n", true, 0, 0},
        {";release=4x\r\n", true, 0, 0},
        {";release=1000000000000000000\r\n", true, 0, 0},
        {";release=4\r\n;release=5\r\n", true, 4, 0},
        {";release=4\r\n;release=4\r\n", true, 4, 0},
        {";release=4\r\n;expires=2027-02-29\r\n", true, 4, 0},
        {";release=4\r\n;expires=2027-13-01\r\n", true, 4, 0},
        {";release=4\r\n;expires=27-01-01\r\n", true, 4, 0},
        {";release=4\r\n;expires=2027-01-01\r\n;expires=2027-01-02\r\n", true, 4, 20270101},
    };
    for (const Case& c : cases) {
        ReleaseStamp stamp = ReadReleaseStamp(c.signedPart);
        EXPECT_EQ(stamp.malformed, c.malformed) << c.signedPart;
        EXPECT_EQ(stamp.release, c.release) << c.signedPart;
        EXPECT_EQ(stamp.expires, c.expires) << c.signedPart;
    }
}

TEST(ParseReleaseNumber, TakesDecimalDigitsWithBlanksAround)
{
    EXPECT_EQ(ParseReleaseNumber(" 12 "), 12u);
    EXPECT_EQ(ParseReleaseNumber("7\r\n"), 7u);
    // 0 is also the failure value, which works because a release number of 0 is not valid in a
    // stamp either. The last text has nineteen digits, one over the limit.
    for (const char* text : {"", "  ", "1 2", "x", "-1", "0x10", "1234567890123456789"})
        EXPECT_EQ(ParseReleaseNumber(text), 0u) << text;
}

ReleaseStamp Stamp(uint64_t release, int expires = 0, bool malformed = false)
{
    ReleaseStamp stamp;
    stamp.release = release;
    stamp.expires = expires;
    stamp.malformed = malformed;
    return stamp;
}

TEST(JudgeRelease, RefusesOlderUnnumberedMalformedAndExpiredAnswers)
{
    // A fixed day keeps the expiry rows independent of the clock.
    const int today = 20270104;
    struct Case {
        ReleaseStamp stamp;
        // 0 means there is no such bound. An answer without a number passes only while both are 0;
        // once either is set it is UNNUMBERED, not merely older.
        uint64_t installed, minimum;
        ReleaseVerdict verdict;
    } cases[] = {
        {Stamp(2), 0, 0, ReleaseVerdict::ACCEPTED},
        {Stamp(2), 2, 0, ReleaseVerdict::ACCEPTED},
        {Stamp(3), 2, 3, ReleaseVerdict::ACCEPTED},
        {Stamp(0), 0, 0, ReleaseVerdict::ACCEPTED},
        {Stamp(1), 2, 0, ReleaseVerdict::OLDER_THAN_INSTALLED},
        {Stamp(1), 0, 2, ReleaseVerdict::BELOW_MINIMUM},
        {Stamp(0), 1, 0, ReleaseVerdict::UNNUMBERED},
        {Stamp(0), 0, 1, ReleaseVerdict::UNNUMBERED},
        {Stamp(5, 0, true), 0, 0, ReleaseVerdict::MALFORMED},
        // Valid through its expiry day, refused from the day after.
        {Stamp(2, 20270104), 0, 0, ReleaseVerdict::ACCEPTED},
        {Stamp(2, 20270103), 0, 0, ReleaseVerdict::EXPIRED},
        {Stamp(0, 20261231), 0, 0, ReleaseVerdict::EXPIRED},
    };
    for (const Case& c : cases) {
        ReleaseVerdict verdict = JudgeRelease(c.stamp, c.installed, c.minimum, today);
        EXPECT_EQ(verdict, c.verdict)
            << c.stamp.release << " " << c.stamp.expires << " " << c.installed << " " << c.minimum;
    }
    // The text names both numbers that were compared: 1 from the stamp and 2 from the installed
    // release.
    EXPECT_EQ(DescribeReleaseVerdict(ReleaseVerdict::OLDER_THAN_INSTALLED, Stamp(1), 2, 0),
              "the answer's release 1 is older than release 2 installed in the folder (an older "
              "answer served again?)");
    EXPECT_EQ(DescribeReleaseVerdict(ReleaseVerdict::EXPIRED, Stamp(2, 20270103), 0, 0),
              "the answer expired on 2027-01-03");
}

} // namespace
