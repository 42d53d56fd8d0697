#include "install/start_page_address.h"

#include "base/text/ansi_text.h"

#include <cstddef>

namespace {

const char kWebScheme[] = "http://";
const char kSecureWebScheme[] = "https://";

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the scheme that value begins with, before its ":"; 0 for none. A host with a port
// ("example.com:8080") is no scheme: only digits follow its ":", up to the path.
size_t SchemeLength(const std::string& value)
{
    size_t end = 0;
    while (end < value.size() && (IsAsciiLetter(value[end]) || IsAsciiDigit(value[end]) ||
                                  value[end] == '+' || value[end] == '-' || value[end] == '.'))
        ++end;
    if (end == 0 || end == value.size() || value[end] != ':' || !IsAsciiLetter(value[0]))
        return 0;
    size_t port = end + 1;
    while (port < value.size() && IsAsciiDigit(value[port]))
        ++port;
    const bool portOnly = port > end + 1 && (port == value.size() || value[port] == '/' ||
                                             value[port] == '?' || value[port] == '#');
    return portOnly ? 0 : end;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() &&
           EqualNamesIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool HoldsBlankOrControl(const std::string& value)
{
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

StartPageAddress Refused(const std::string& value, const char* reason)
{
    return {std::string(), "start page refused (" + std::string(reason) + "): " + value};
}

// address begins with a web scheme and "//": it needs a host after them.
StartPageAddress WithHost(const std::string& address, const std::string& value)
{
    const size_t host = address.find("//") + 2;
    if (host == address.size() || address[host] == '/' || address[host] == '\\')
        return Refused(value, "no host");
    return {address,
            address == value ? std::string() : "start page " + value + " taken as " + address};
}

} // namespace

StartPageAddress ReadStartPageAddress(const std::string& value)
{
    if (value.empty())
        return {};
    if (HoldsBlankOrControl(value))
        return Refused(value, "blanks or control characters");
    if (StartsWithIgnoringCase(value, kWebScheme) ||
        StartsWithIgnoringCase(value, kSecureWebScheme))
        return WithHost(value, value);
    if (SchemeLength(value) > 0)
        return Refused(value, "not an http or https address");
    if (value.compare(0, 2, "//") == 0)
        return WithHost("http:" + value, value);
    if (value[0] == '/' || value[0] == '\\')
        return Refused(value, "no host");
    return WithHost(kWebScheme + value, value);
}
