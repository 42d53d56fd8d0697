// A ".wcg" package made available to resource names: once open, "PATH/entry" finds the entries of
// the package opened as "PATH.wcg" (see WFile). The package table holds the file (or the bytes'
// address); this object only remembers the path it opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace RenderEngine {

class IResourcePackage {
public:
    virtual ~IResourcePackage() = default;
    virtual bool IsOpen() = 0;
    virtual bool Open(const char* path) = 0;
    virtual bool Close() = 0;
    virtual bool NotSupported(int a, int b) = 0;
};

class ResourcePackage : public IResourcePackage {
public:
    ResourcePackage() = default;
    ResourcePackage(const ResourcePackage&) = delete;
    ResourcePackage& operator=(const ResourcePackage&) = delete;
    ~ResourcePackage() override;

    bool IsOpen() override { return open_; }
    // False when the file is missing, unreadable or not a package, or no package slot is free.
    // A path that is open already (through any object) succeeds without a second slot.
    bool Open(const char* path) override;
    // Opens the package held in bytes, which must outlive it, as if it were the file path (a name
    // no file has keeps plain files from answering for its entries). False when it is not a
    // whole package or no slot is free.
    bool OpenInMemory(const char* path, const uint8_t* bytes, size_t size);
    // Closes the package for every object that opened the same path.
    bool Close() override;
    // Packages offer no further operation.
    bool NotSupported(int, int) override { return false; }

private:
    // Records path as the one to close; once open, the object stays open until Close.
    bool Remember(const char* path, bool opened);

    bool open_ = false;
    std::string path_;
};

} // namespace RenderEngine
