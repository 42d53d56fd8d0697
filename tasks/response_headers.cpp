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

} // namespace WorkerTaskThread
