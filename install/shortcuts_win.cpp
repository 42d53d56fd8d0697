#include "install/shortcuts.h"

#include "base/text/code_page_conversion.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

static bool SaveShortcut(const std::string& target, const std::string& workingFolder,
                         const std::string& linkPath)
{
    ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(link.GetAddressOf()))))
        return false;
    if (FAILED(link->SetPath(target.c_str())) ||
        FAILED(link->SetWorkingDirectory(workingFolder.c_str())))
        return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link.As(&file)))
        return false;
    return SUCCEEDED(file->Save(AnsiToWide(linkPath, MAX_PATH).c_str(), TRUE));
}

bool CreateShortcut(const std::string& target, const std::string& workingFolder,
                    const std::string& linkPath)
{
    // A thread already in another apartment mode keeps it; only a successful initialisation is
    // balanced by an uninitialisation.
    bool initialised = SUCCEEDED(CoInitialize(nullptr));
    bool made = SaveShortcut(target, workingFolder, linkPath);
    if (initialised)
        CoUninitialize();
    return made;
}

static std::wstring LoadedTarget(const std::wstring& linkPath)
{
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.GetAddressOf()))) ||
        FAILED(link.As(&file)) || FAILED(file->Load(linkPath.c_str(), STGM_READ)))
        return std::wstring();
    wchar_t target[MAX_PATH] = L"";
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)))
        return std::wstring();
    return target;
}

std::wstring ShortcutTarget(const std::wstring& linkPath)
{
    bool initialised = SUCCEEDED(CoInitialize(nullptr));
    std::wstring target = LoadedTarget(linkPath);
    if (initialised)
        CoUninitialize();
    return target;
}
