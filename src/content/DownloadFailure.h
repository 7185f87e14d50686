#pragma once
// The parameter of an "UpdateDownload" report whose download failed (HTTP error, lost connection,
// time-out, no length, short body): the local path it was meant for and why.
#include <string>

namespace Brimwork {

struct DownloadFailure {
    std::string file;
    std::string error;
};

} // namespace Brimwork
