#include "base/text/ansi_text.h"

// GBK's trail bytes: 0x40 to 0xFE without 0x7F. Never a separator, a dot, a colon or a control
// byte, but possibly "\", "|" or a letter.
static bool IsAnsiTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

size_t NextAnsiChar(const std::string& text, size_t index)
{
    bool pair = IsAnsiLeadByte(static_cast<unsigned char>(text[index])) &&
                index + 1 < text.size() &&
                IsAnsiTrailByte(static_cast<unsigned char>(text[index + 1]));
    return index + (pair ? 2 : 1);
}

static unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool EqualNamesIgnoreCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size();) {
        size_t next = NextAnsiChar(a, i);
        if (next - i == 2) {
            if (a.compare(i, 2, b, i, 2) != 0)
                return false;
        } else if (FoldAscii(static_cast<unsigned char>(a[i])) !=
                   FoldAscii(static_cast<unsigned char>(b[i]))) {
            return false;
        }
        i = next;
    }
    return true;
}

bool IsPathBelowFolder(const std::string& path, const std::string& folder)
{
    const std::string prefix = folder + "\\";
    return path.size() > prefix.size() &&
           EqualNamesIgnoreCase(path.substr(0, prefix.size()), prefix);
}

std::string FolderOf(const std::string& path)
{
    size_t separator = std::string::npos;
    for (size_t i = 0; i < path.size(); i = NextAnsiChar(path, i)) {
        if (path[i] == '\\' || path[i] == '/')
            separator = i;
    }
    if (separator == std::string::npos)
        return std::string();
    const bool atRoot = separator == 0 || (separator == 2 && path[1] == ':');
    return path.substr(0, atRoot ? separator + 1 : separator);
}
