#pragma once
// Writes the keyed resource index of a set of package files to `path` (built under a temporary
// name, then renamed).
#include <string>
#include <utility>
#include <vector>

#include "PackFile.h"

class IndexWriter {
public:
    static bool Write(const std::string& path, const std::string& key, const std::vector<PackFile>& files,
                      const std::vector<std::pair<std::string, std::string>>& info, std::string& error);
};
