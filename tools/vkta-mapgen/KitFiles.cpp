#include "KitFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>


namespace mapgen {

void KitFiles::Write(const std::filesystem::path& relative, const std::string& bytes) {
    const std::filesystem::path path = root_ / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::filesystem::remove(tmp, ec);
            throw std::runtime_error("cannot write " + tmp.string());
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw std::runtime_error("cannot move " + tmp.string() + " into place");
    }
    written_.push_back(relative.generic_string());
}

void KitFiles::Copy(const std::filesystem::path& fromRelative, const std::filesystem::path& toRelative) {
    std::ifstream in(root_ / fromRelative, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + (root_ / fromRelative).string());
    }
    Write(toRelative, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

} // namespace mapgen
