#include "base/text/string_ops.h"

static const char kBlanks[] = " \t\r\n";

void TrimBlanks(std::string& text)
{
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(kBlanks);
    text = text.substr(first, last - first + 1);
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters,
                                     bool dropEmpty)
{
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    size_t start = 0;
    if (!delimiters.empty()) {
        for (size_t end; (end = text.find_first_of(delimiters, start)) != std::string::npos;
             start = end + 1) {
            if (end > start || !dropEmpty)
                parts.push_back(text.substr(start, end - start));
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool HasControlCharacter(const std::string& text)
{
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}
