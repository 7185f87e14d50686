#pragma once
// One job for the download worker: its kind ("UpdateDownload", "UpdateExtract") and its parameters
// (for a download: the address and the local path, as texts).
#include <any>
#include <string>
#include <vector>

namespace Brimwork {

struct ThreadEvent {
    std::string Key;
    std::vector<std::any> evParams;
};

} // namespace Brimwork
