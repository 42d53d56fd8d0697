#include "tasks/response_headers.h"

#include <cctype>
#include <limits>

namespace WorkerTaskThread {

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Days from 1 March of year 0 (proleptic Gregorian calendar) to the date given: only differences
// between two such counts are used.
int64_t DayNumber(int64_t year, int month, int day)
{
    if (month <= 2)
        year -= 1;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}

bool ReadDigits(std::string_view text, int& value)
{
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return !text.empty();
}

// The seconds of an IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT", counted from DayNumber's start.
bool ParseHttpDate(std::string_view text, int64_t& seconds)
{
    constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return false;
    const size_t month = kMonths.find(text.substr(8, 3));
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (month == std::string_view::npos || month % 3 != 0 || !ReadDigits(text.substr(5, 2), day) ||
        !ReadDigits(text.substr(12, 4), year) || !ReadDigits(text.substr(17, 2), hour) ||
        !ReadDigits(text.substr(20, 2), minute) || !ReadDigits(text.substr(23, 2), second) ||
        day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    seconds = DayNumber(year, static_cast<int>(month / 3) + 1, day) * 86400 + hour * 3600 +
              minute * 60 + second;
    return true;
}

} // namespace

void ForEachHeader(std::string_view headers,
                   const std::function<void(std::string_view, std::string_view)>& visit)
{
    while (!headers.empty()) {
        size_t end = headers.find('\n');
        std::string_view line = headers.substr(0, end);
        headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 1);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            visit(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
    }
}

bool SameHeaderName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool ParseByteCount(std::string_view text, uint64_t& value)
{
    constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > (kMax - (c - '0')) / 10)
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

std::string ResponseHeader(std::string_view headers, std::string_view name)
{
    std::string found;
    bool seen = false;
    ForEachHeader(headers, [&](std::string_view headerName, std::string_view value) {
        if (!seen && SameHeaderName(headerName, name)) {
            found = value;
            seen = true;
        }
    });
    return found;
}

bool ContentRangeStart(std::string_view headers, uint64_t& first)
{
    std::string range = ResponseHeader(headers, "Content-Range");
    std::string_view text = range;
    constexpr std::string_view kUnit = "bytes ";
    if (text.substr(0, kUnit.size()) != kUnit)
        return false;
    text.remove_prefix(kUnit.size());
    size_t dash = text.find('-');
    size_t slash = text.find('/');
    uint64_t last = 0;
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash ||
        !ParseByteCount(text.substr(0, dash), first) ||
        !ParseByteCount(text.substr(dash + 1, slash - dash - 1), last) || last < first) {
        return false;
    }
    uint64_t total = 0;
    std::string_view totalText = text.substr(slash + 1);
    return totalText == "*" || (ParseByteCount(totalText, total) && last < total);
}

std::string RangeValidator(std::string_view headers)
{
    std::string tag = ResponseHeader(headers, "ETag");
    if (!tag.empty() && tag.rfind("W/", 0) != 0)
        return tag;
    return ResponseHeader(headers, "Last-Modified");
}

bool RetryAfterSeconds(std::string_view headers, uint64_t& seconds)
{
    const std::string value = ResponseHeader(headers, "Retry-After");
    if (ParseByteCount(value, seconds))
        return true;
    int64_t retryAt = 0, answeredAt = 0;
    if (!ParseHttpDate(value, retryAt) ||
        !ParseHttpDate(ResponseHeader(headers, "Date"), answeredAt))
        return false;
    seconds = retryAt > answeredAt ? static_cast<uint64_t>(retryAt - answeredAt) : 0;
    return true;
}

} // namespace WorkerTaskThread
