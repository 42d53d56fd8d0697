// Links below a folder the program writes into. Anybody who can write there can plant a reparse
// point (a junction, a mount point or a symbolic link; under Wine a Unix symbolic link acts as one)
// that leads a write, a delete or an open somewhere else. So every path below the folder is
// checked, component by component, before the program acts on it; the folder itself, and what
// lies above it, is where the user chose to install and may be a link.
#pragma once

#include "base/win/unique_handle.h"

#include <string>

// The error a refused link leaves for GetLastError.
constexpr DWORD kLinkRefusedError = ERROR_CANT_RESOLVE_FILENAME;

class LinkGuard {
public:
    // Resolves folder as Windows reaches it now. While folder does not exist, or Windows cannot
    // tell the path it reaches it by, every path is refused.
    explicit LinkGuard(const std::wstring& folder);

    // Whether path lies in the folder and reaches every component of it that exists through no
    // link: each is the plain folder or file its name says. A missing component ends the check:
    // what follows does not exist either and can only be created anew.
    bool Unlinked(const std::wstring& path) const;
    // Unlinked(checkedFolder + "\\" + name) for a checkedFolder that the caller found Unlinked
    // already (or the folder itself): for a plain name only what the name is gets looked at, a
    // check that thousands of names in one folder can afford.
    bool UnlinkedIn(const std::wstring& checkedFolder, const std::wstring& name) const;

    // Opens path, which must lie in the folder, never through a link: a file that does not exist
    // is created anew (unless disposition is OPEN_EXISTING); an existing one is opened without
    // following a link and kept only when it is reached through none, and then emptied for
    // CREATE_ALWAYS (given attributes then as well). disposition is CREATE_ALWAYS, OPEN_ALWAYS or
    // OPEN_EXISTING. An empty handle on failure, with kLinkRefusedError for a link. The folders on
    // the way are checked by the path the file was reached by, once it is open (a file created
    // through a linked folder is deleted again at once): a caller writing many files into a folder
    // checks the folder first, with Unlinked.
    BaseWin::UniqueFileHandle Open(const std::wstring& path, DWORD access, DWORD share,
                                   DWORD disposition, DWORD attributes) const;

private:
    bool Inside(const std::wstring& path) const;
    bool IsPath(HANDLE opened, const std::wstring& path) const;

    std::wstring folder_;   // as given, without a trailing backslash
    std::wstring resolved_; // as Windows reaches it; empty when it cannot tell
};
