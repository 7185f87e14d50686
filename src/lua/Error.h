#pragma once
// A script failure seen from C++: a load or run error with its traceback, a missing file, a call
// into a closed state. Bound functions throw it (or any std::exception) to raise a script error;
// the script sees the exception's text as it stands.
#include <stdexcept>
#include <string>

namespace lua {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The binding's own complaint about a value it could not convert for a bound function (a wrong
// type, a number out of range, a destroyed object). The call adds the position in the script and
// the class and member it was for; a member's own errors pass through without either.
class ArgumentError : public Error {
public:
    explicit ArgumentError(const std::string& message) : Error(message) {}
};

} // namespace lua
