#include "base/text/ini_file.h"

#include "base/text/string_ops.h"

#include <cstring>

static unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool IniNameLess::operator()(const std::string& a, const std::string& b) const
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

static void ParseKeyLine(IniSection& section, const std::string& line)
{
    size_t equals = line.find('=');
    std::string key = line.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    TrimBlanks(key);
    TrimBlanks(value);
    // operator[] keeps the key's first spelling and lets the last occurrence win.
    section[key] = value;
}

void ParseIni(IniFile& file, const char* text, size_t length, const std::string& startSection)
{
    file.sections.clear();
    std::string sectionName = startSection;
    IniSection* selected = nullptr;
    size_t pos = 0;
    while (pos < length) {
        const char* lineEnd = static_cast<const char*>(memchr(text + pos, '\n', length - pos));
        size_t end = lineEnd ? static_cast<size_t>(lineEnd - text) : length;
        std::string line(text + pos, end - pos);
        pos = end + 1;

        TrimBlanks(line);
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']') {
            sectionName = line.substr(1, line.size() - 2);
            TrimBlanks(sectionName);
            file.sections[sectionName];
            selected = nullptr;
        } else if (line.front() != '[' && line.front() != ';') {
            if (!selected)
                selected = &file.sections[sectionName];
            ParseKeyLine(*selected, line);
        }
    }
}

static const IniSection* FindSection(const IniFile& file, const std::string& section)
{
    auto it = file.sections.find(section);
    return it == file.sections.end() ? nullptr : &it->second;
}

bool HasKey(const IniFile& file, const std::string& section, const std::string& key)
{
    const IniSection* found = FindSection(file, section);
    return found && found->count(key) != 0;
}

std::string GetValue(const IniFile& file, const std::string& section, const std::string& key)
{
    const IniSection* found = FindSection(file, section);
    if (!found)
        return std::string();
    auto it = found->find(key);
    return it == found->end() ? std::string() : it->second;
}
