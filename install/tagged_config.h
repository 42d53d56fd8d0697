// The installer's view of its embedded configuration: every read first tries the variants
// qualified with the two tags of the program's file name, so one build can serve several channels.
#pragma once

#include "base/text/ini_file.h"

#include <string>

struct TaggedConfig {
    const IniFile* file = nullptr;
    std::string sourceType;
    std::string sourceId;
};

// Returns the value of the first existing candidate among the tag-qualified forms of section and
// key (id before type, section variants before key variants), then the plain pair; else def.
std::string Lookup(const TaggedConfig& config, const std::string& section, const std::string& key,
                   const std::string& def);
