#pragma once
// Reads the data folder's index into the script file map before the scripts start.
#include "content/MessageSink.h"
#include "content/ScriptFileMap.h"

namespace Brimwork {

class ScriptIndexLoader {
public:
    // Opens the data folder's "index" read-only with the index key and rebuilds `map` from its
    // script rows. On any failure it reports "请重启应用程序进行修复" through `send` and removes the
    // unreadable "index" and "pack", so that the next start unpacks the package again; returns
    // whether the map was built.
    static bool InitLuaDecode(ScriptFileMap& map, const MessageSink& send);
};

} // namespace Brimwork
