#pragma once
// Where content lives: the writable data folder, its temporary folder and the package content
// folder, chosen by platform. Linux desktop takes the mobile branch, so the data folder is the
// persistent data path + "/vkta/". The texts are built anew on every call; nothing is created.
#include <string>

namespace Brimwork {

class DataFolder {
public:
    // The data folder, ending in "/".
    static std::string DataPath();
    // The data folder's "temp/".
    static std::string TempDataPath();
    // The package content folder: a "jar:file://...!/assets/" address on Android, a folder ending
    // in "/" elsewhere.
    static std::string AppContentPath();
    // The data folder + a file name ("index", "check", "pack").
    static std::string File(const std::string& name) { return DataPath() + name; }
};

} // namespace Brimwork
