#include "tasks/declared_body_length.h"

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

bool SameName(std::string_view a, std::string_view b)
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

// A plain decimal number; false for anything else, or one too large for a file.
bool ParseLength(std::string_view text, uint64_t& value)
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

} // namespace

DeclaredBodyLength ReadDeclaredBodyLength(std::string_view headers)
{
    DeclaredBodyLength result;
    bool encoded = false;
    while (!headers.empty()) {
        size_t end = headers.find('\n');
        std::string_view line = headers.substr(0, end);
        headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 1);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = Trimmed(line.substr(0, colon));
        std::string_view value = Trimmed(line.substr(colon + 1));
        if (SameName(name, "Transfer-Encoding") ||
            (SameName(name, "Content-Encoding") && !SameName(value, "identity"))) {
            encoded = true;
            continue;
        }
        if (!SameName(name, "Content-Length") || result.kind == DeclaredBodyLength::kInvalid)
            continue;
        uint64_t length = 0;
        if (!ParseLength(value, length) ||
            (result.kind == DeclaredBodyLength::kDeclared && result.bytes != length)) {
            result = {DeclaredBodyLength::kInvalid, 0};
            continue;
        }
        result = {DeclaredBodyLength::kDeclared, length};
    }
    // The services decode such bodies, so the declared length does not count what they deliver.
    if (encoded)
        return {};
    return result;
}

} // namespace WorkerTaskThread
