// The release number and the expiry that tools/publish writes into the signed part of an install
// answer as comment lines (";release=17", ";expires=2027-02-01"), so that installers that do not
// read them still take the answer. They are what keeps an older, correctly signed answer served
// again from installing over a newer release.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char kReleaseLinePrefix[] = ";release=";
inline constexpr char kExpiresLinePrefix[] = ";expires=";

struct ReleaseStamp {
    bool malformed = false; // a release or expiry line without a usable value, or one given twice
    uint64_t release = 0;   // 0: the answer names no release
    int expires = 0;        // the last day it is valid on, as YYYYMMDD (UTC); 0: no expiry
};

// The stamp of signedPart, the bytes a verified signature covers.
ReleaseStamp ReadReleaseStamp(const std::string& signedPart);

// A release number as the configuration and the installed record give it: decimal digits with
// blanks around them; 0 for anything else (no number).
uint64_t ParseReleaseNumber(const std::string& text);

enum class ReleaseVerdict {
    ACCEPTED,
    MALFORMED,            // the stamp cannot be read
    UNNUMBERED,           // no release number, where one is installed or required
    OLDER_THAN_INSTALLED, // below the release installed into the folder
    BELOW_MINIMUM,        // below the configuration's min_release
    EXPIRED,              // its expiry day is over
};

// Whether an answer stamped so may be installed into a folder holding release installed (0: none
// recorded), by an installer whose configuration requires minimum (0: none), on the day today
// (YYYYMMDD, UTC).
ReleaseVerdict JudgeRelease(const ReleaseStamp& stamp, uint64_t installed, uint64_t minimum,
                            int today);

// The log's line for a verdict other than ACCEPTED.
std::string DescribeReleaseVerdict(ReleaseVerdict verdict, const ReleaseStamp& stamp,
                                   uint64_t installed, uint64_t minimum);
