#pragma once
// The base of one download job: where from, where to, and how far it got. Concrete jobs fetch the
// address (typically in a task on UICoroutine) and report progress through the four abstract
// members. The base step of StartDownload only makes sure the target folder exists.
//
// The file name is the last segment of the address's path, without query or fragment, so it never
// holds a folder separator and the target file always lies directly inside the target folder.
#include <cstdint>
#include <functional>
#include <string>

namespace Ostrel {

class DownloadItem {
public:
    using Callback = std::function<void()>;

    DownloadItem(std::string url, std::string path);
    virtual ~DownloadItem();
    DownloadItem(const DownloadItem&) = delete;
    DownloadItem& operator=(const DownloadItem&) = delete;

    bool isStartDownload() const { return m_isStartDownload; }

    // Does nothing when the address, the target folder or the target file is empty; otherwise makes
    // the target file's folder when it is missing (raising std::filesystem::filesystem_error when
    // that fails). Derived jobs call it first and then start their transfer.
    virtual void StartDownload(Callback callback);
    virtual float GetProcess() = 0;
    virtual std::int64_t GetCurrentLength() = 0;
    virtual std::int64_t GetLength() = 0;
    virtual void Destroy() = 0;

    // The address's file name split at its last dot: ("name", ".ext"); a name ending in a dot
    // loses it, a name without one has no extension.
    static std::pair<std::string, std::string> SplitFileName(const std::string& url);

protected:
    std::string m_srcUrl;
    std::string m_savePath;
    std::string m_fileNameWithoutExt;
    std::string m_fileExt;
    std::string m_saveFilePath;
    std::int64_t m_fileLength = 0;
    std::int64_t m_currentLength = 0;
    bool m_isStartDownload = false;
};

} // namespace Ostrel
