#include "install/release_stamp.h"

#include <cstddef>
#include <cstdio>

namespace {

constexpr uint64_t kLargestRelease = 999999999999999999ull; // 18 digits: never overflows

bool StartsWith(const std::string& text, size_t at, const char* prefix)
{
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The line starting at at, without its line break and the blanks before it.
std::string LineAt(const std::string& text, size_t at, size_t& next)
{
    size_t end = text.find('\n', at);
    next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos)
        end = text.size();
    while (end > at && (text[end - 1] == '\r' || text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(at, end - at);
}

// Digits only, one to 18 of them.
bool ParseDigits(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 18)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= kLargestRelease;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "YYYY-MM-DD" of a real day, as YYYYMMDD; 0 for anything else.
int ParseDay(const std::string& text)
{
    uint64_t year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !ParseDigits(text.substr(0, 4), year) || !ParseDigits(text.substr(5, 2), month) ||
        !ParseDigits(text.substr(8, 2), day) || month < 1 || month > 12 || day < 1)
        return 0;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = kDays[month - 1] + (month == 2 && IsLeapYear(static_cast<int>(year)) ? 1 : 0);
    if (day > static_cast<uint64_t>(last))
        return 0;
    return static_cast<int>(year * 10000 + month * 100 + day);
}

// Takes the value of a line of prefix into stamp; a second one or a bad value marks it malformed.
template <typename Value, typename Parse>
void TakeValue(const std::string& line, const char* prefix, Value& value, Parse parse,
               ReleaseStamp& stamp)
{
    Value parsed = parse(line.substr(std::char_traits<char>::length(prefix)));
    if (value != 0 || parsed == 0)
        stamp.malformed = true;
    else
        value = parsed;
}

std::string DayText(int day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
    return text;
}

} // namespace

uint64_t ParseReleaseNumber(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    uint64_t value = 0;
    if (first == std::string::npos || !ParseDigits(text.substr(first, last - first + 1), value))
        return 0;
    return value;
}

ReleaseStamp ReadReleaseStamp(const std::string& signedPart)
{
    ReleaseStamp stamp;
    for (size_t at = 0, next = 0; at < signedPart.size(); at = next) {
        std::string line = LineAt(signedPart, at, next);
        if (StartsWith(line, 0, kReleaseLinePrefix))
            TakeValue(
                line, kReleaseLinePrefix, stamp.release,
                [](const std::string& v) {
                    uint64_t n = 0;
                    return ParseDigits(v, n) ? n : 0;
                },
                stamp);
        else if (StartsWith(line, 0, kExpiresLinePrefix))
            TakeValue(line, kExpiresLinePrefix, stamp.expires, ParseDay, stamp);
    }
    return stamp;
}

ReleaseVerdict JudgeRelease(const ReleaseStamp& stamp, uint64_t installed, uint64_t minimum,
                            int today)
{
    if (stamp.malformed)
        return ReleaseVerdict::MALFORMED;
    if (stamp.release == 0 && (installed != 0 || minimum != 0))
        return ReleaseVerdict::UNNUMBERED;
    if (stamp.release != 0 && stamp.release < installed)
        return ReleaseVerdict::OLDER_THAN_INSTALLED;
    if (stamp.release != 0 && stamp.release < minimum)
        return ReleaseVerdict::BELOW_MINIMUM;
    if (stamp.expires != 0 && today > stamp.expires)
        return ReleaseVerdict::EXPIRED;
    return ReleaseVerdict::ACCEPTED;
}

std::string DescribeReleaseVerdict(ReleaseVerdict verdict, const ReleaseStamp& stamp,
                                   uint64_t installed, uint64_t minimum)
{
    std::string release = "release " + std::to_string(stamp.release);
    switch (verdict) {
    case ReleaseVerdict::ACCEPTED:
        return stamp.release ? release + " accepted"
                             : "the answer names no release (none installed, no min_release)";
    case ReleaseVerdict::MALFORMED: return "the answer's release or expiry line is malformed";
    case ReleaseVerdict::UNNUMBERED:
        return "the answer names no release, but " +
               (installed ? "release " + std::to_string(installed) + " is installed"
                          : "min_release is " + std::to_string(minimum));
    case ReleaseVerdict::OLDER_THAN_INSTALLED:
        return "the answer's " + release + " is older than release " + std::to_string(installed) +
               " installed in the folder (an older answer served again?)";
    case ReleaseVerdict::BELOW_MINIMUM:
        return "the answer's " + release + " is older than min_release " + std::to_string(minimum);
    case ReleaseVerdict::EXPIRED: return "the answer expired on " + DayText(stamp.expires);
    }
    return std::string();
}
