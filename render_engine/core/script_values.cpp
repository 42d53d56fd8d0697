/*
 * Converts script text to integers, floating-point numbers, points, rectangles and colours without
 * throwing on malformed text. Scalars share the helpers that skip blanks, a sign and digits, and
 * ignore whatever follows the number. The list types go through ParseInts, which splits at commas
 * and hands each part to ParseInt. Their output argument is also an input: it supplies the values
 * for parts that are not read.
 */
#include "render_engine/core/script_values.h"

#include <cmath>

#include <cstdlib>

namespace RenderEngine {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns the position after at most one sign, so "--5" stops at the second '-' and the caller
// finds no digits.
size_t SkipBlanksAndSign(const std::string& text, bool* negative)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    *negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        *negative = text[pos++] == '-';
    return pos;
}

size_t SkipDigits(const std::string& text, size_t pos)
{
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

// Reads up to count integers from the comma-separated parts of text into values, in order;
// true when there were exactly count parts and all of them parsed.
bool ParseInts(const std::string& text, int32_t* values, size_t count)
{
    std::vector<std::string> parts = SplitList(text);
    // Surplus parts are not parsed, but they still fail the count check: "1,2,x" with count 2
    // stores 1 and 2 and returns false.
    for (size_t i = 0; i < count && i < parts.size(); ++i) {
        if (!ParseInt(parts[i], values[i]))
            return false;
    }
    return parts.size() == count;
}

} // namespace

bool ParseInt(const std::string& text, int32_t& value)
{
    bool negative;
    size_t pos = SkipBlanksAndSign(text, &negative);
    size_t end = SkipDigits(text, pos);
    if (end == pos)
        return false;
    // The negative range reaches one further, so "-2147483648" is read exactly while "2147483648"
    // becomes 2147483647.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (; pos < end; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits, however long
        // the number is.
        if (magnitude > limit)
            magnitude = limit;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool ParseFloat(const std::string& text, double& value)
{
    bool negative;
    size_t start = SkipBlanksAndSign(text, &negative);
    size_t pos = SkipDigits(text, start);
    bool digits = pos > start;
    if (pos < text.size() && text[pos] == '.') {
        size_t fraction = SkipDigits(text, pos + 1);
        // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
        digits = digits || fraction > pos + 1;
        pos = fraction;
    }
    if (!digits)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // An exponent mark without digits is left out of the number, so "2e+" reads as 2.
        size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent)
            pos = exponentEnd;
    }
    // Only the matched decimal text reaches strtod, so "inf", "nan" and hex forms never do.
    double magnitude = std::strtod(text.substr(start, pos - start).c_str(), nullptr);
    value = negative ? -magnitude : magnitude;
    return true;
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

bool ParsePoint(const std::string& text, point& value)
{
    // Starting from the current values keeps what is not read: "7" applied to {1, 2} leaves {7, 2}
    // and returns false.
    int32_t values[2] = {value.x, value.y};
    bool ok = ParseInts(text, values, 2);
    value = {values[0], values[1]};
    return ok;
}

bool ParseRect(const std::string& text, rectangle& value)
{
    int32_t values[4] = {value.x, value.y, value.width, value.height};
    bool ok = ParseInts(text, values, 4);
    value = {values[0], values[1], values[2], values[3]};
    return ok;
}

bool ParseColor(const std::string& text, uint32_t& rgb)
{
    // Red sits in the lowest byte, then green, then blue: "255,128,0" gives 0x0080FF.
    int32_t values[3] = {static_cast<int32_t>(rgb & 0xFF), static_cast<int32_t>((rgb >> 8) & 0xFF),
                         static_cast<int32_t>((rgb >> 16) & 0xFF)};
    bool ok = ParseInts(text, values, 3);
    // Components wrap to their low byte and are not clamped, so 256 becomes 0 and -1 becomes 255.
    rgb = (values[0] & 0xFF) | (values[1] & 0xFF) << 8 | (values[2] & 0xFF) << 16;
    return ok;
}

int32_t TruncateToInt32(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it and for
    // values out of range.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

} // namespace RenderEngine
