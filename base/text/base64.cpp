#include "base/text/base64.h"

namespace {

constexpr int kNotInAlphabet = -1;

int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return kNotInAlphabet;
}

// The number of "=" closing text (0 to 2), or -1 when padding appears anywhere else.
int PaddingOf(const std::string& text)
{
    size_t first = text.find('=');
    if (first == std::string::npos)
        return 0;
    size_t count = text.size() - first;
    if (count > 2 || text.find_first_not_of('=', first) != std::string::npos)
        return -1;
    return static_cast<int>(count);
}

} // namespace

bool DecodeBase64(const std::string& text, std::string& bytes)
{
    bytes.clear();
    int padding = PaddingOf(text);
    if (text.size() % 4 != 0 || padding < 0)
        return false;
    std::string decoded;
    decoded.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int bitCount = 0;
    for (size_t at = 0; at < text.size() - padding; ++at) {
        int sextet = SextetOf(text[at]);
        if (sextet == kNotInAlphabet)
            return false;
        bits = (bits << 6) | static_cast<unsigned>(sextet);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            decoded.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
    // The bits left over from a padded group must be zero, or two texts would give one result.
    if ((bits & ((1u << bitCount) - 1)) != 0)
        return false;
    bytes.swap(decoded);
    return true;
}
