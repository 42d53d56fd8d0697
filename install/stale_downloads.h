// What the clean-up after an installation may delete from the download folder. A new release names
// its archives anew, so without a clean-up the folder would grow with every update; but the folder
// is the player's too (installed into "C:\", it is "C:\Download"). Only archives that an earlier
// run downloaded there and recorded in the installation's manifest are the installer's to delete.
#pragma once

#include "install/install_state.h"
#include "install/uninstall_manifest.h"

#include <string>
#include <vector>

// The download folder's name in manifest paths.
extern const char kDownloadFolderName[];

// The archives recorded (entries "file Download\NAME" with NAME a plain "*.7z" name) that files
// no longer names, each with the parts of its download (NAME.downloading, NAME.downloading.etag),
// as paths relative to the install folder, once each, in the order recorded. Names are UTF-8 on
// both sides. Nothing without a record.
std::vector<std::string> StaleDownloads(const std::vector<ManifestEntry>& recorded,
                                        const std::vector<FileEntry>& files);
