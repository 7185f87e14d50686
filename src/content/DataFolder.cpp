/*
 * Builds the paths of the data, temporary and package content folders for the running platform.
 * DataPath and TempDataPath differ only in the tail they pass to Folder, which picks the root by
 * branch, while AppContentPath switches on the platform itself. The results end in a slash so that
 * a file name can be appended directly.
 */
#include "content/DataFolder.h"

#include "content/AppConst.h"
#include "engine/core/Application.h"

namespace Brimwork {

using engine::Application;
using engine::Platform;

namespace {

enum class Branch { Mobile, MacEditor, Other };

Branch CurrentBranch() {
    switch (Application::platform()) {
    case Platform::Android:
    case Platform::IOS:
    case Platform::LinuxDesktop:
        return Branch::Mobile;
    case Platform::MacEditor:
        return Branch::MacEditor;
    default:
        return Branch::Other;
    }
}

std::string Folder(const std::string& tail) {
    const std::string product = AppConst::ProductFolder();
    switch (CurrentBranch()) {
    case Branch::Mobile: {
        std::string root = Application::persistentDataPath();
        if (root.empty()) {
            root = Application::DefaultPersistentDataPath();
        }
        // Trailing slashes go so that the join adds just one: /data/ becomes /data and, with the
        // tail /temp/, gives /data/vkta/temp/. A lone / is kept.
        while (root.size() > 1 && root.back() == '/') {
            root.pop_back();
        }
        return root + "/" + product + tail;
    }
    case Branch::MacEditor: {
        const std::string& data = Application::dataPath();
        // The product folder sits beside the data path: /proj/Assets is cut to /proj/, giving
        // /proj/vkta/. Without a slash the result is relative.
        const size_t slash = data.rfind('/');
        return (slash == std::string::npos ? std::string() : data.substr(0, slash + 1)) + product + tail;
    }
    case Branch::Other:
        break;
    }
    return "c:/" + product + tail;
}

} // namespace

std::string DataFolder::DataPath() {
    return Folder("/");
}

std::string DataFolder::TempDataPath() {
    return Folder("/temp/");
}

std::string DataFolder::AppContentPath() {
    switch (Application::platform()) {
    case Platform::Android:
        return "jar:file://" + Application::dataPath() + "!/assets/";
    case Platform::IOS:
        return Application::dataPath() + "/Raw/";
    default:
        break;
    }
    std::string folder = Application::streamingAssetsPath();
    if (folder.empty()) {
        folder = Application::dataPath() + "/" + AppConst::AssetDir;
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace Brimwork
