/*
 * Works out the target file once, in the constructor, from the address and the folder, and makes
 * that folder when a download starts.
 */
#include "common/DownloadItem.h"

#include <filesystem>
#include <utility>

namespace Ostrel {

DownloadItem::DownloadItem(std::string url, std::string path)
    : m_srcUrl(std::move(url)), m_savePath(std::move(path)) {
    auto [name, ext] = SplitFileName(m_srcUrl);
    m_fileNameWithoutExt = std::move(name);
    m_fileExt = std::move(ext);
    m_saveFilePath = m_savePath + "/" + m_fileNameWithoutExt + m_fileExt;
}

DownloadItem::~DownloadItem() = default;

std::pair<std::string, std::string> DownloadItem::SplitFileName(const std::string& url) {
    // The query and fragment go first, so a slash or dot inside them cannot be taken for part of
    // the name. "a/b.tar.gz?v=1.2" leaves "b.tar.gz", which splits into "b.tar" and ".gz".
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        return {file, ""};
    }
    std::string ext = dot + 1 == file.size() ? "" : file.substr(dot);
    return {file.substr(0, dot), ext};
}

// This base step neither calls the callback nor changes m_isStartDownload.
void DownloadItem::StartDownload(Callback) {
    if (m_srcUrl.empty() || m_savePath.empty() || m_saveFilePath.empty()) {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(m_saveFilePath).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
    }
}

} // namespace Ostrel
