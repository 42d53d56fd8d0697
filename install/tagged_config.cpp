#include "install/tagged_config.h"

std::string Lookup(const TaggedConfig& config, const std::string& section, const std::string& key,
                   const std::string& def)
{
    const bool hasType = !config.sourceType.empty();
    const bool hasId = !config.sourceId.empty();
    const std::string typeSuffix = hasType ? "." + config.sourceType : std::string();
    const std::string idSuffix = hasId ? "." + config.sourceId : std::string();

    struct Candidate {
        bool tried;
        std::string section;
        std::string key;
    };
    const Candidate candidates[] = {
        {hasId, section + idSuffix, key},
        {hasType && hasId, section + typeSuffix, key + idSuffix},
        {hasType, section + typeSuffix, key},
        {hasId, section, key + idSuffix},
        {hasType, section, key + typeSuffix},
        {true, section, key},
    };
    for (const Candidate& c : candidates) {
        if (c.tried && HasKey(*config.file, c.section, c.key))
            return GetValue(*config.file, c.section, c.key);
    }
    return def;
}
