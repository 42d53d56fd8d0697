#include "tools/skintool/whole_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "tools/skintool/system_names.h"

namespace SkinTool {

namespace fs = std::filesystem;

bool ReadWholeFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

fs::path PartialName(const fs::path& path)
{
    fs::path partial = path;
    partial += ".partial";
    return partial;
}

bool WriteWholeFile(const fs::path& path, const std::string& bytes, std::string& error)
{
    const fs::path partial = PartialName(path);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
            error = "cannot write " + DisplayName(partial);
            out.close();
            std::error_code ignored;
            fs::remove(partial, ignored);
            return false;
        }
    }
    std::error_code failure;
    fs::rename(partial, path, failure);
    if (failure) {
        error = "cannot replace " + DisplayName(path) + ": " + failure.message();
        fs::remove(partial, failure);
        return false;
    }
    return true;
}

} // namespace SkinTool
