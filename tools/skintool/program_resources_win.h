// The resources of a built program, read from one file and written into another with Windows'
// own resource functions (BeginUpdateResourceW, UpdateResourceW, EndUpdateResourceW).
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace SkinTool {

// A resource as the program stores it: the spelling of its name and its language.
struct ResourceKey {
    std::wstring name; // empty for a numbered resource
    WORD id = 0;
    WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

    LPCWSTR Name() const { return name.empty() ? MAKEINTRESOURCEW(id) : name.c_str(); }
};

// The resources of a program file, loaded as data.
class ProgramResources {
public:
    explicit ProgramResources(const std::filesystem::path& program);
    ~ProgramResources();
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

    bool IsOpen() const { return module_ != nullptr; }
    // The stored form of the resource named like name (names compare without case), or name
    // itself in the neutral language when the program has none.
    ResourceKey Find(LPCWSTR type, LPCWSTR name) const;
    // The bytes of a resource; empty when there is none.
    std::string Read(LPCWSTR type, const ResourceKey& key) const;

private:
    HMODULE module_ = nullptr;
};

// The resources of a file being changed: every change is kept until Commit writes them all.
class ResourceUpdate {
public:
    explicit ResourceUpdate(const std::filesystem::path& program);
    // Drops the changes when Commit has not written them.
    ~ResourceUpdate();
    ResourceUpdate(const ResourceUpdate&) = delete;
    ResourceUpdate& operator=(const ResourceUpdate&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    // Replaces (or adds) a resource; empty bytes remove it.
    bool Put(LPCWSTR type, const ResourceKey& key, const std::string& bytes);
    bool Commit();

private:
    HANDLE handle_ = nullptr;
};

} // namespace SkinTool
