#pragma once
// Writes an application-package-like zip: every entry under "assets/". Built under a temporary
// name, then renamed.
#include <string>
#include <utility>
#include <vector>

class ZipWriter {
public:
    // entries: (entry name below "assets/", absolute source path).
    static bool Write(const std::string& zipPath,
                      const std::vector<std::pair<std::string, std::string>>& entries, std::string& error);
};
