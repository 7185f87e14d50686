#pragma once
// A unit number and its model; kept for old content, nothing uses it.
#include <cstdint>
#include <string>

class UnitInfo {
public:
    int32_t id = 0;
    std::string model;
};
