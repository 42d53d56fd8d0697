#include "tools/skintool/program_resources_win.h"

namespace SkinTool {

namespace {

bool SameName(LPCWSTR a, LPCWSTR b)
{
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b))
        return a == b;
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

struct NameSearch {
    LPCWSTR wanted;
    ResourceKey found;
    bool matched = false;
};

BOOL CALLBACK FindName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR context)
{
    auto* search = reinterpret_cast<NameSearch*>(context);
    if (!SameName(name, search->wanted))
        return TRUE;
    if (IS_INTRESOURCE(name))
        search->found.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    else
        search->found.name = name;
    search->matched = true;
    return FALSE;
}

BOOL CALLBACK FirstLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context)
{
    reinterpret_cast<ResourceKey*>(context)->language = language;
    return FALSE;
}

} // namespace

ProgramResources::ProgramResources(const std::filesystem::path& program)
    : module_(LoadLibraryExW(program.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
{
}

ProgramResources::~ProgramResources()
{
    if (module_)
        FreeLibrary(module_);
}

ResourceKey ProgramResources::Find(LPCWSTR type, LPCWSTR name) const
{
    NameSearch search{name, {}};
    EnumResourceNamesW(module_, type, FindName, reinterpret_cast<LONG_PTR>(&search));
    if (!search.matched) {
        ResourceKey key;
        if (IS_INTRESOURCE(name))
            key.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        else
            key.name = name;
        return key;
    }
    EnumResourceLanguagesW(module_, type, search.found.Name(), FirstLanguage,
                           reinterpret_cast<LONG_PTR>(&search.found));
    return search.found;
}

std::string ProgramResources::Read(LPCWSTR type, const ResourceKey& key) const
{
    HRSRC found = FindResourceExW(module_, type, key.Name(), key.language);
    HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return std::string();
    return std::string(static_cast<const char*>(data), SizeofResource(module_, found));
}

ResourceUpdate::ResourceUpdate(const std::filesystem::path& program)
    : handle_(BeginUpdateResourceW(program.c_str(), FALSE))
{
}

ResourceUpdate::~ResourceUpdate()
{
    if (handle_)
        EndUpdateResourceW(handle_, TRUE);
}

bool ResourceUpdate::Put(LPCWSTR type, const ResourceKey& key, const std::string& bytes)
{
    void* data = bytes.empty() ? nullptr : const_cast<char*>(bytes.data());
    return UpdateResourceW(handle_, type, key.Name(), key.language, data,
                           static_cast<DWORD>(bytes.size())) != FALSE;
}

bool ResourceUpdate::Commit()
{
    HANDLE handle = handle_;
    handle_ = nullptr;
    return EndUpdateResourceW(handle, FALSE) != FALSE;
}

} // namespace SkinTool
