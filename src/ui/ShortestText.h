#pragma once
// Numbers in the widgets' log lines: the shortest text that reads back as the same float ("0.25",
// "1").
#include <charconv>
#include <string>

inline std::string ShortestText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
