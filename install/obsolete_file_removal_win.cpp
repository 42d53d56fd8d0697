#include "install/obsolete_file_removal.h"

#include "base/files/link_guard.h"
#include "base/log/log_file.h"
#include "base/text/code_page_conversion.h"
#include "install/file_stamp.h"
#include "install/installed_release.h"
#include "install/manifest_file.h"
#include "install/obsolete_files.h"
#include "install/product_identity.h"
#include "install/removal.h"

#include <windows.h>

namespace {

void Log(const std::string& text)
{
    LogFile::Line("update: " + text);
}

// The install folder as Windows reaches it, never through a link below it.
class InstallFolderOnDisk : public InstallFolderView {
public:
    explicit InstallFolderOnDisk(const std::string& folder)
        : folder_(folder), guard_(AnsiToWide(folder))
    {
    }

    FoundFile Find(const std::string& path) const override
    {
        if (!Unlinked(path)) {
            FoundFile linked;
            linked.kind = FoundFile::ThroughLink;
            return linked;
        }
        return FindFileStamp(Path(path));
    }

    bool HoldsInstallation(const std::string& folder) const override
    {
        return HoldsProductManifest(Path(folder));
    }

    std::string Folded(const std::string& path) const override
    {
        std::wstring wide = Utf8ToWide(path);
        if (!wide.empty())
            CharUpperBuffW(&wide[0], static_cast<DWORD>(wide.size()));
        return WideToUtf8(wide);
    }

    bool Unlinked(const std::string& path) const { return guard_.Unlinked(Path(path)); }

    std::wstring Path(const std::string& path) const { return PathInFolder(folder_, path); }

private:
    const std::string& folder_;
    LinkGuard guard_;
};

// What the installation wrote and keeps: the extracted files and the release it records. Every
// archive of the release is extracted whole, so what the extractions wrote is all it has.
std::vector<std::string> ReleasedFiles(const WrittenNames& written)
{
    std::vector<std::string> released = {kInstalledReleaseFileName};
    for (const std::wstring& file : written.files)
        released.push_back(WideToUtf8(file));
    return released;
}

void RemoveFiles(const InstallFolderOnDisk& folder, ObsoleteFiles& decided)
{
    for (const KeptFile& kept : decided.kept)
        Log("kept " + Utf8ToAnsi(kept.path) + ": " + kept.reason);
    for (const std::string& gone : decided.gone)
        Log(Utf8ToAnsi(gone) + ", which the release no longer has, is gone already");
    for (ObsoleteEntry& file : decided.files) {
        // Checked again just before: a link may have been planted since the decision.
        file.removed = folder.Unlinked(file.path) && DeleteInstalledFile(folder.Path(file.path));
        const DWORD error = file.removed ? 0 : GetLastError();
        Log((file.removed ? "removed " : "could NOT remove ") + Utf8ToAnsi(file.path) +
            ", which the release no longer has" +
            (file.removed ? "" : ", error " + std::to_string(error)));
    }
    for (ObsoleteEntry& emptied : decided.folders) {
        emptied.removed =
            folder.Unlinked(emptied.path) && RemoveDirectoryW(folder.Path(emptied.path).c_str());
        Log("folder " + Utf8ToAnsi(emptied.path) +
            (emptied.removed ? " removed, left empty" : " kept (not empty)"));
    }
}

} // namespace

void RemoveObsoleteFiles(const InstallRecordInputs& inputs)
{
    const std::string& installFolder = inputs.installFolder;
    std::vector<ManifestEntry> recorded;
    if (LobbyHasManifestName(inputs) || !ReadManifestFile(installFolder, recorded))
        return;
    const std::vector<std::string> released = ReleasedFiles(*inputs.written);
    InstallFolderOnDisk folder(installFolder);
    ObsoleteFiles decided = FindObsoleteFiles(recorded, released, AnsiToUtf8(CurrentProduct().name),
                                              AnsiToUtf8(CurrentProduct().manifest), folder);
    RemoveFiles(folder, decided);
    std::vector<ManifestEntry> after = RecordedAfterUpdate(recorded, released, decided, folder);
    if (after != recorded && !WriteManifestFile(installFolder, after))
        Log("the manifest could NOT be written without the files removed");
}
