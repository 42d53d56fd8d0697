#include "tools/skintool/installer_config_check.h"

#include <cstdlib>
#include <map>
#include <set>

#include "base/text/base64.h"
#include "base/text/ini_file.h"
#include "base/text/string_ops.h"
#include "tools/skintool/p256_point.h"

namespace SkinTool {

namespace {

// What a value must look like.
enum class Form {
    kText,        // anything, also empty
    kSize,        // "W, H", both whole numbers above 0 (App size: the window)
    kWholeNumber, // digits (App max_archive_mb)
    kAddress,     // http:// or https:// (App url_config, url_protocol)
    kAddresses,   // such addresses separated by blanks, or none (App mirrors)
    kColour,      // "r, g, b", each 0 to 255 (RES mask_color)
    kPublicKey,   // base64 of the 64-byte X||Y of a P-256 point (App public_key)
};

struct KeyRule {
    const char* key;
    Form form;
    bool required; // in the plain section (tagged sections and keys only override)
};

// The keys the installer reads (app/, install/), by section.
const std::map<std::string, std::vector<KeyRule>, IniNameLess> kSections = {
    {"App",
     {{"caption", Form::kText, true},
      {"size", Form::kSize, true},
      {"layer", Form::kText, true},
      {"url_config", Form::kAddress, true},
      {"url_protocol", Form::kAddress, false},
      {"mirrors", Form::kAddresses, false},
      {"install_dir", Form::kText, false},
      {"default_install_dir", Form::kText, false},
      {"max_archive_mb", Form::kWholeNumber, false},
      {"public_key", Form::kPublicKey, false},
      {"version", Form::kText, false},
      {"publisher", Form::kText, false},
      // What identifies a product beside others branded from the same build, and the oldest
      // release it takes.
      {"product", Form::kText, false},
      {"install_record", Form::kText, false},
      {"uninstaller", Form::kText, false},
      {"manifest", Form::kText, false},
      {"min_release", Form::kWholeNumber, false}}},
    {"RES",
     {{"type", Form::kText, false},
      {"name", Form::kText, false},
      {"script", Form::kText, true},
      {"mask_img", Form::kText, false},
      {"mask_color", Form::kColour, false}}},
};

std::string Before(const std::string& text, char separator)
{
    return text.substr(0, text.find(separator));
}

bool Digits(std::string text)
{
    TrimBlanks(text);
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

bool NumbersUpTo(const std::string& text, size_t count, long lowest, long highest)
{
    std::vector<std::string> parts = SplitString(text, ",", false);
    if (parts.size() != count)
        return false;
    for (const std::string& part : parts) {
        if (!Digits(part))
            return false;
        long value = std::atol(part.c_str());
        if (value < lowest || value > highest)
            return false;
    }
    return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() <= prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// Why value is not of form; empty when it is.
std::string FormProblem(Form form, const std::string& value)
{
    std::string key;
    switch (form) {
    case Form::kText: return "";
    case Form::kSize: return NumbersUpTo(value, 2, 1, 100000) ? "" : "is no size \"WIDTH, HEIGHT\"";
    case Form::kWholeNumber: return Digits(value) ? "" : "is no whole number";
    case Form::kAddress:
        return StartsWithNoCase(value, "http://") || StartsWithNoCase(value, "https://")
                   ? ""
                   : "is no http:// or https:// address";
    case Form::kAddresses:
        for (const std::string& word : SplitString(value, " \t", true)) {
            if (!word.empty() && !FormProblem(Form::kAddress, word).empty())
                return "names " + word + ", no http:// or https:// address";
        }
        return "";
    case Form::kColour: return NumbersUpTo(value, 3, 0, 255) ? "" : "is no colour \"R, G, B\"";
    case Form::kPublicKey:
        if (!DecodeBase64(value, key) || key.size() != 64)
            return "is no base64 of the 64 bytes X||Y of a P-256 key";
        return IsP256Point(key) ? "" : "is no point of the P-256 curve";
    }
    return "";
}

const KeyRule* FindRule(const std::vector<KeyRule>& rules, const std::string& key)
{
    for (const KeyRule& rule : rules) {
        if (!IniNameLess()(key, rule.key) && !IniNameLess()(rule.key, key))
            return &rule;
    }
    return nullptr;
}

std::string KnownSections()
{
    return "known: [App] and [RES], also tagged as [App.1001] or [RES.file]";
}

struct Checker {
    bool allowUnsigned;
    std::vector<ConfigProblem> problems;
    // The plain sections' keys seen, for the required ones.
    std::map<std::string, std::set<std::string, IniNameLess>, IniNameLess> plainKeys;
    std::set<std::string, IniNameLess> plainSections;

    void Add(int line, const std::string& text) { problems.push_back({line, text}); }

    void Key(int line, const std::string& section, const std::string& entry)
    {
        const size_t equals = entry.find('=');
        std::string key = Before(entry, '='), value;
        if (equals != std::string::npos)
            value = entry.substr(equals + 1);
        TrimBlanks(key);
        TrimBlanks(value);
        if (section.empty())
            return Add(line, "'" + key + "' stands before any section");
        const std::string base = Before(section, '.');
        const KeyRule* rule = FindRule(kSections.at(base), Before(key, '.'));
        if (!rule)
            return Add(line, "unknown key '" + key + "' in [" + section + "]");
        if (equals == std::string::npos)
            return Add(line, "'" + key + "' has no '=' and value");
        if (section.find('.') == std::string::npos && key.find('.') == std::string::npos)
            plainKeys[base].insert(rule->key);
        if (rule->form == Form::kPublicKey && value.empty() && allowUnsigned)
            return;
        const std::string problem = FormProblem(rule->form, value);
        if (!problem.empty())
            Add(line, key + " '" + value + "' " + problem);
    }

    void Required()
    {
        for (const auto& section : kSections) {
            if (!plainSections.count(section.first)) {
                Add(0, "no [" + section.first + "] section");
                continue;
            }
            for (const KeyRule& rule : section.second) {
                if (rule.required && !plainKeys[section.first].count(rule.key))
                    Add(0, "no " + std::string(rule.key) + " in [" + section.first + "]");
            }
        }
        if (!allowUnsigned && !plainKeys["App"].count("public_key"))
            Add(0, "no public_key in [App]: an installer without a key takes any server's "
                   "answer and starts what it names (brand it so only with --unsigned)");
    }
};

} // namespace

std::vector<ConfigProblem> CheckInstallerConfig(const std::string& text, bool allowUnsigned)
{
    Checker checker{allowUnsigned, {}, {}, {}};
    std::string section;
    bool sectionKnown = true;
    int number = 0;
    for (std::string line : SplitString(text, "\n", false)) {
        ++number;
        TrimBlanks(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                checker.Add(number, "'" + line + "' is no section header [NAME]");
                continue;
            }
            section = line.substr(1, line.size() - 2);
            TrimBlanks(section);
            sectionKnown = kSections.count(Before(section, '.')) != 0;
            if (!sectionKnown)
                checker.Add(number, "unknown section [" + section + "] (" + KnownSections() + ")");
            else if (section.find('.') == std::string::npos)
                checker.plainSections.insert(section);
            continue;
        }
        if (sectionKnown)
            checker.Key(number, section, line);
    }
    checker.Required();
    return checker.problems;
}

} // namespace SkinTool
