// INI text read into memory.
// Names of sections and keys are compared without regard to ASCII case; text is never decoded.
#pragma once

#include <map>
#include <string>

// Orders names case-insensitively (only A-Z are folded), so that "App" and "app" are one name.
// A name keeps the form in which it first appeared.
struct IniNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using IniSection = std::map<std::string, std::string, IniNameLess>;

struct IniFile {
    std::map<std::string, IniSection, IniNameLess> sections;
};

// Replaces the whole content of file with the sections read from text. Keys before the first
// header go into the section named startSection.
void ParseIni(IniFile& file, const char* text, size_t length, const std::string& startSection);

bool HasKey(const IniFile& file, const std::string& section, const std::string& key);

// The key's value, or empty when the section or the key is missing.
std::string GetValue(const IniFile& file, const std::string& section, const std::string& key);
