/*
 * Reads the data folder's index in one pass and keeps its script rows in the caller's map. An
 * exception from opening, querying or reading leaves the try block for the repair path, which
 * deletes two files, sends a message and returns false.
 */
#include "content/ScriptIndexLoader.h"

#include <exception>
#include <filesystem>

#include "content/AppConst.h"
#include "content/DataFolder.h"
#include "content/SqliteService.h"
#include "content/StartupStop.h"
#include "content/TextManager.h"
#include "engine/core/Log.h"

namespace Brimwork {

namespace {

constexpr const char* kRepair = "请重启应用程序进行修复";

void RemoveForRepair(const std::string& name) {
    std::error_code ec;
    const std::string path = DataFolder::File(name);
    if (std::filesystem::remove(path, ec)) {
        engine::Log::Warning("removed " + path + " for repair");
    }
}

} // namespace

bool ScriptIndexLoader::InitLuaDecode(ScriptFileMap& map, const MessageSink& send) {
    engine::Log::Info("InitLuaDecode");
    try {
        Ostrel::SqliteService db("index", AppConst::IndexKey(), {},
                                 Ostrel::SqliteService::OpenMode::ReadOnly);
        // Cleared only once the open succeeded. A failure while reading leaves the rows added so
        // far, so the map counts only when true is returned.
        map.Clear();
        Ostrel::ResTableQuery rows = db.GetResTables();
        Ostrel::ResTable row;
        while (rows.Next(row)) {
            map.AddIfScript(row);
        }
        db.Close();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("文件损坏:") + e.what());
        StartupStop::Final("the resource index cannot be read", DataFolder::File("index") + ": " + e.what());
    }
    // Leaving the try block destroyed the query and the service, so neither object still exists
    // when the file is deleted.
    RemoveForRepair("index");
    RemoveForRepair("pack");
    if (send) {
        send("UpdateMessage", TextManager::GetText(kRepair));
    }
    engine::Log::Error(kRepair);
    return false;
}

} // namespace Brimwork
