// Owners of Windows handles: each closes its handle exactly once, when it goes out of scope or is
// given another one, so that no early return can leak a handle and none is closed twice.
#pragma once

#include <windows.h>

namespace BaseWin {

// What a handle type needs: its empty value (the one its creating calls return on failure) and
// the call that closes it.
template <typename HandleType, HandleType (*EmptyValue)(), BOOL(WINAPI* CloseFunction)(HandleType)>
struct HandleTraits {
    using Handle = HandleType;
    static Handle Empty() { return EmptyValue(); }
    static void Close(Handle handle) { CloseFunction(handle); }
};

template <typename Handle> inline Handle NullHandle()
{
    return nullptr;
}

inline HANDLE InvalidHandleValue()
{
    return INVALID_HANDLE_VALUE;
}

inline BOOL WINAPI CloseRegistryKey(HKEY key)
{
    return RegCloseKey(key) == ERROR_SUCCESS;
}

template <typename Object> inline BOOL WINAPI DeleteGdiObject(Object object)
{
    return DeleteObject(object);
}

template <typename Traits> class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Detach()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        Reset(other.Detach());
        return *this;
    }

    Handle Get() const { return handle_; }
    bool IsValid() const { return handle_ != Traits::Empty(); }
    explicit operator bool() const { return IsValid(); }

    // Closes the handle held (if any) and takes the given one.
    void Reset(Handle handle = Traits::Empty())
    {
        if (IsValid() && handle != handle_)
            Traits::Close(handle_);
        handle_ = handle;
    }

    // Gives the handle up without closing it.
    Handle Detach()
    {
        Handle handle = handle_;
        handle_ = Traits::Empty();
        return handle;
    }

    // For calls that return the handle through a pointer: closes the one held first.
    Handle* Receive()
    {
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Empty();
};

// A kernel object (thread, event, process, completion port): null when missing.
using UniqueKernelHandle = UniqueHandle<HandleTraits<HANDLE, NullHandle<HANDLE>, CloseHandle>>;
// A file or a tool-help snapshot: CreateFile and CreateToolhelp32Snapshot fail with
// INVALID_HANDLE_VALUE, not null.
using UniqueFileHandle = UniqueHandle<HandleTraits<HANDLE, InvalidHandleValue, CloseHandle>>;
// A search of FindFirstFile, ended with FindClose.
using UniqueFindHandle = UniqueHandle<HandleTraits<HANDLE, InvalidHandleValue, FindClose>>;
using UniqueRegistryKey = UniqueHandle<HandleTraits<HKEY, NullHandle<HKEY>, CloseRegistryKey>>;
// A memory device context (CreateCompatibleDC); a window's one is given back with WindowDC.
using UniqueMemoryDC = UniqueHandle<HandleTraits<HDC, NullHandle<HDC>, DeleteDC>>;
// A pen, brush, font, bitmap or region. It must not be selected into a device context when it
// is deleted: declare it before the SelectedObject that selects it.
template <typename Object>
using UniqueGdiObject =
    UniqueHandle<HandleTraits<Object, NullHandle<Object>, DeleteGdiObject<Object>>>;

} // namespace BaseWin
