#pragma once
// A stored form that cannot be read at all (malformed JSON, wrong structure). Problems inside
// single fields are warnings instead: the rest of the template still loads.
#include <stdexcept>
#include <string>

namespace engine {

class SerialError : public std::runtime_error {
public:
    explicit SerialError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace engine
