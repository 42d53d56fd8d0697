// The addresses an archive may come from: the folder the install answer came from, then the
// further base addresses that the embedded configuration names ("mirrors"), in that order. What a
// mirror sends counts only when it matches the checksums of the answer, so a mirror can withhold
// an archive but never change it.
#pragma once

#include "install/install_state.h"

#include <string>
#include <vector>

// The embedded configuration's key, in section "App": base addresses separated by blanks.
extern const char kMirrorsKey[];

// The base addresses of the mirrors value, in its order, each ending in "/" (added where it was
// left out, as the archive's name follows it). Only http:// and https:// addresses are taken;
// each other word is added to refused.
std::vector<std::string> MirrorBaseAddresses(const std::string& value,
                                             std::vector<std::string>& refused);

// The address of entry at the base address it is to be fetched from now (entry.source).
std::string ArchiveAddress(const InstallState& state, const FileEntry& entry);

// Moves entry to the next base address after a failure there; false, back at the first address,
// when it has been tried at every one.
bool MoveToNextMirror(const InstallState& state, FileEntry& entry);
