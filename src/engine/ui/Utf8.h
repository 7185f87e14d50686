#pragma once
// UTF-8 helpers of the UI (decoding goes through Font::CodePoints).
#include <string>
#include <vector>

namespace engine {

class Utf8 {
public:
    static void Append(std::string& out, char32_t cp);
    static std::string FromCodePoints(const std::vector<char32_t>& cps);
    static std::vector<char32_t> ToCodePoints(const std::string& utf8);
};

} // namespace engine
