// The embedded configuration checked as setup.exe reads it, before skintool brand stores it: only
// sections and keys the installer knows (App and RES, each also in its tagged forms such as
// [App.1001] and url_config.web), the values it needs, each in the form it takes, and a release
// key that is one (or, when told so, none at all).
#pragma once

#include <string>
#include <vector>

namespace SkinTool {

struct ConfigProblem {
    int line = 0; // from 1; 0 for what the whole text lacks
    std::string text;
};

// The problems of text (the configuration's bytes, GBK or UTF-8: only ASCII matters here), in
// the order of their lines. Without allowUnsigned a missing public_key is one of them.
std::vector<ConfigProblem> CheckInstallerConfig(const std::string& text, bool allowUnsigned);

} // namespace SkinTool
