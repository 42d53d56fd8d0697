// Standard output sent to the null device for a while: the JSON reader prints a line for every
// token it refuses, which a re-scan of a broken script would repeat many times.
#pragma once

namespace SkinTool {

class SilencedStdout {
public:
    SilencedStdout();
    // Restores standard output.
    ~SilencedStdout();
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

private:
    int saved_ = -1; // the descriptor standard output had, or -1 when it could not be kept
};

} // namespace SkinTool
