#pragma once
// The files a mapgen command writes under its output folder, each replaced atomically, with the
// list of what was written (relative paths, in order).
#include <filesystem>
#include <string>
#include <vector>

namespace mapgen {

class KitFiles {
public:
    explicit KitFiles(std::filesystem::path root) : root_(std::move(root)) {}

    // Throws std::runtime_error when the file cannot be written.
    void Write(const std::filesystem::path& relative, const std::string& bytes);
    void Copy(const std::filesystem::path& fromRelative, const std::filesystem::path& toRelative);

    const std::filesystem::path& root() const { return root_; }
    const std::vector<std::string>& written() const { return written_; }

private:
    std::filesystem::path root_;
    std::vector<std::string> written_;
};

} // namespace mapgen
