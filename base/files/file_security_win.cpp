#include "base/files/file_security.h"

#include "base/win/unique_handle.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace {

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalFreeDeleter>;

LocalMemory DescriptorFromSddl(const std::string& sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return nullptr;
    return LocalMemory(descriptor);
}

std::string SidText(PSID sid)
{
    char* text = nullptr;
    if (!sid || !ConvertSidToStringSidA(sid, &text))
        return std::string();
    LocalMemory owned(text);
    return text;
}

// SYSTEM, the Administrators group, TrustedInstaller (Windows' own files belong to it) and the
// elevated process's own user.
bool IsAdministrative(PSID sid)
{
    const std::string text = SidText(sid);
    return text == "S-1-5-18" || text == "S-1-5-32-544" ||
           text == "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464" ||
           (!text.empty() && text == CurrentUserSid());
}

// The rights that change a file or folder, its contents, its name or who may do so.
constexpr ACCESS_MASK kChangingRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD |
    DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED;

bool GrantsChangeToOthers(PACL dacl)
{
    // No DACL at all lets everyone do anything.
    if (!dacl)
        return true;
    ACL_SIZE_INFORMATION size = {};
    if (!GetAclInformation(dacl, &size, sizeof size, AclSizeInformation))
        return true;
    for (DWORD i = 0; i < size.AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&header)))
            return true;
        // Deny entries can only take rights away; inherit-only ones apply to what a folder will
        // hold, not to the folder. Any other kind of entry cannot be judged here.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
            return true;
        auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        if ((ace->Mask & kChangingRights) && !IsAdministrative(&ace->SidStart))
            return true;
    }
    return false;
}

// The owner and DACL of descriptor (a null dacl when it has none, which lets everyone in).
bool ReadOwnerAndDacl(PSECURITY_DESCRIPTOR descriptor, PSID& owner, PACL& dacl)
{
    BOOL defaulted = FALSE, present = FALSE;
    if (!descriptor || !GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted))
        return false;
    if (!present)
        dacl = nullptr;
    return true;
}

bool LetsOthersChange(PSID owner, PACL dacl)
{
    return !IsAdministrative(owner) || GrantsChangeToOthers(dacl);
}

} // namespace

bool CreateFolderWithSecurity(const std::string& path, const std::string& sddl)
{
    LocalMemory descriptor = DescriptorFromSddl(sddl);
    if (!descriptor)
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor.get(), FALSE};
    return CreateDirectoryA(path.c_str(), &attributes) != 0;
}

bool SetOwnerAndDacl(const std::string& path, const std::string& sddl)
{
    LocalMemory descriptor = DescriptorFromSddl(sddl);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    if (!ReadOwnerAndDacl(descriptor.get(), owner, dacl) || !owner || !dacl)
        return false;
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                      PROTECTED_DACL_SECURITY_INFORMATION;
    return SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT, what, owner,
                                 nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

std::string CurrentUserSid()
{
    BaseWin::UniqueKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()))
        return std::string();
    alignas(TOKEN_USER) char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, buffer, sizeof buffer, &size))
        return std::string();
    return SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

bool WritableByOthersThanAdministrators(const std::string& path)
{
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    LocalMemory owned(descriptor);
    return LetsOthersChange(owner, dacl);
}

bool SecurityLetsOthersChange(const std::string& sddl)
{
    LocalMemory descriptor = DescriptorFromSddl(sddl);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    return !ReadOwnerAndDacl(descriptor.get(), owner, dacl) || LetsOthersChange(owner, dacl);
}
