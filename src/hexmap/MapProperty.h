#pragma once
// What a new map would be made from (`NewMap`, which does nothing). The scripts know the record in
// two places with the same fields in different orders.
#include <cstdint>
#include <string>

namespace Ostrel {

class MapProperty {
public:
    std::string name;
    int32_t theme = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t tile = 0;
    int32_t fowState = 0;
};

} // namespace Ostrel

class MapProperty {
public:
    std::string name;
    int32_t theme = 0;
    int32_t width = 0;
    int32_t fogState = 0;
    int32_t height = 0;
    int32_t tile = 0;
};
