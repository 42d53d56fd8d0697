// A folder made below the temporary folder with a long path (by default longer than MAX_PATH),
// removed with everything its owner put in it and named to Keep.
#pragma once

#include "base/files/long_path.h"

#include <windows.h>

#include <string>
#include <vector>

class DeepFolder {
public:
    explicit DeepFolder(const std::wstring& name,
                        const std::wstring& component = L"a-folder-name-of-forty-characters-----",
                        size_t longerThan = MAX_PATH + 20)
    {
        wchar_t temporary[MAX_PATH] = L"";
        GetTempPathW(MAX_PATH, temporary);
        path_ = std::wstring(temporary) + name + std::to_wstring(GetCurrentProcessId());
        Make(path_);
        while (path_.size() <= longerThan)
            Make(path_ += L"\\" + component);
    }
    ~DeepFolder()
    {
        for (auto file = files_.rbegin(); file != files_.rend(); ++file)
            DeleteFileW(ExtendedLengthPath(*file).c_str());
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
            RemoveDirectoryW(ExtendedLengthPath(*folder).c_str());
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    // Removes path, a file the test puts in the folder, with the folder.
    void Keep(const std::wstring& path) { files_.push_back(path); }

private:
    void Make(const std::wstring& folder)
    {
        if (CreateDirectoryW(ExtendedLengthPath(folder).c_str(), nullptr))
            folders_.push_back(folder);
    }

    std::wstring path_;
    std::vector<std::wstring> folders_;
    std::vector<std::wstring> files_;
};
