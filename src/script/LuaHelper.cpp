#include "script/LuaHelper.h"

#include "engine/core/Log.h"

namespace Brimwork {

std::optional<std::vector<std::string>> LuaHelper::errors;

namespace {

// Length of a UTF-8 text in UTF-16 units (a code point above U+FFFF takes two).
size_t Utf16Length(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) {
            continue; // continuation byte
        }
        n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

bool Callable(const lua::LuaRef& func) {
    return func.valid() && func.isFunction();
}

} // namespace

void LuaHelper::OnCallLuaFunc(const std::string& data, const lua::LuaRef& func) {
    if (Callable(func)) {
        func.Invoke({lua::Arg(data)});
    }
    engine::Log::Warning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const lua::LuaRef& func) {
    engine::Log::Warning("OnJsonCallback data:>>" + data + " lenght:>>" + std::to_string(Utf16Length(data)));
    if (Callable(func)) {
        func.Invoke({lua::Arg(data)});
    }
}

} // namespace Brimwork
