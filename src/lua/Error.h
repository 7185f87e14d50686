#pragma once
// A script failure seen from C++: a load or run error with its traceback, a missing file, a call
// into a closed state. Bound functions throw it (or any std::exception) to raise a script error.
#include <stdexcept>
#include <string>

namespace lua {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace lua
