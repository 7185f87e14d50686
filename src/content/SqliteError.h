#pragma once
// A failure of the resource index (open, key, statement), with SQLite's result code.
#include <stdexcept>
#include <string>

namespace Ostrel {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace Ostrel
