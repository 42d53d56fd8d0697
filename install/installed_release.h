// The highest release installed into an install folder, kept in the folder itself
// (installed_release.ini), and the check of an answer's release against it before anything of
// the answer is downloaded.
#pragma once

#include "install/install_state.h"
#include "install/tagged_config.h"

#include <cstdint>
#include <string>

inline constexpr char kInstalledReleaseFileName[] = "installed_release.ini";

// The release recorded in installFolder; 0 when none is.
uint64_t ReadInstalledRelease(const std::string& installFolder);

// Records release in installFolder when it is higher than the one recorded. True when the folder
// holds a record afterwards (the removal's manifest lists it).
bool RecordInstalledRelease(const std::string& installFolder, uint64_t release);

// Whether the signed answer of state may be installed into installFolder: not older than the
// release installed there nor than [App] min_release of the embedded configuration, and not
// expired. An unsigned answer (an installer without a key) is not judged. A refusal is logged.
bool ReleaseMayBeInstalled(const std::string& installFolder, const TaggedConfig& lookup,
                           const InstallState& state);
