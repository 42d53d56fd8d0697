#include "install/stale_downloads.h"

#include "base/files/path_safety.h"
#include "base/text/ansi_text.h"

#include <algorithm>

const char kDownloadFolderName[] = "Download";

namespace {

const char kArchiveSuffix[] = ".7z";

bool EndsWithArchiveSuffix(const std::string& name)
{
    const size_t length = sizeof kArchiveSuffix - 1;
    return name.size() > length &&
           EqualNamesIgnoreCase(name.substr(name.size() - length), kArchiveSuffix);
}

// The archive's name when entry records one in the download folder.
bool RecordedArchive(const ManifestEntry& entry, std::string& name)
{
    const std::string folder = std::string(kDownloadFolderName) + "\\";
    if (entry.kind != ManifestKind::File)
        return false;
    const std::string& path = entry.path;
    if (path.size() <= folder.size() ||
        !EqualNamesIgnoreCase(path.substr(0, folder.size()), folder))
        return false;
    name = path.substr(folder.size());
    // Byte by byte as well: the name is UTF-8, which the ANSI check may read as two-byte pairs.
    return name.find_first_of("\\/") == std::string::npos && IsPlainFileName(name) &&
           EndsWithArchiveSuffix(name);
}

} // namespace

std::vector<std::string> StaleDownloads(const std::vector<ManifestEntry>& recorded,
                                        const std::vector<FileEntry>& files)
{
    std::vector<std::string> stale;
    for (const ManifestEntry& entry : recorded) {
        std::string name;
        if (!RecordedArchive(entry, name))
            continue;
        for (const char* suffix : {"", ".downloading", ".downloading.etag"}) {
            std::string path = std::string(kDownloadFolderName) + "\\" + name + suffix;
            if (IsStaleDownload(name + suffix, files) &&
                std::none_of(stale.begin(), stale.end(), [&path](const std::string& listed) {
                    return EqualNamesIgnoreCase(listed, path);
                }))
                stale.push_back(path);
        }
    }
    return stale;
}
