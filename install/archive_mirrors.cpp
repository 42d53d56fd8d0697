/*
 * Turns the configured list into base addresses and picks the one an archive is fetched from. An
 * entry's source is the cursor: 0 is the answer's own folder and n is mirrors[n - 1];
 * ArchiveAddress reads it and MoveToNextMirror advances it.
 */
#include "install/archive_mirrors.h"

#include "base/text/string_ops.h"

#include <cstddef>

const char kMirrorsKey[] = "mirrors";

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    // Only text is lowered, so prefix must already be in lower case.
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Something after the scheme: "http://" alone names no server.
bool IsWebAddress(const std::string& word)
{
    if (HasControlCharacter(word))
        return false;
    for (const char* scheme : {"http://", "https://"}) {
        std::string prefix = scheme;
        if (StartsWithIgnoringCase(word, prefix) && word.size() > prefix.size())
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> MirrorBaseAddresses(const std::string& value,
                                             std::vector<std::string>& refused)
{
    std::vector<std::string> addresses;
    for (std::string word : SplitString(value, " \t", true)) {
        if (word.empty())
            continue;
        if (!IsWebAddress(word)) {
            refused.push_back(word);
            continue;
        }
        if (word.back() != '/')
            word += '/';
        addresses.push_back(word);
    }
    return addresses;
}

std::string ArchiveAddress(const InstallState& state, const FileEntry& entry)
{
    // A source beyond the list falls back to the answer's folder instead of indexing past the end.
    if (entry.source == 0 || entry.source > state.mirrors.size())
        return DownloadAddress(state, entry.name);
    return state.mirrors[entry.source - 1] + entry.name;
}

bool MoveToNextMirror(const InstallState& state, FileEntry& entry)
{
    // With two mirrors source goes 0, 1, 2, then back to 0 with false, which ends the round.
    if (entry.source < state.mirrors.size()) {
        entry.source += 1;
        return true;
    }
    entry.source = 0;
    return false;
}
