#pragma once
// A named value of the resource index's ResInfo table.
#include <string>

namespace Ostrel {

struct ResInfo {
    std::string Name;
    std::string Value;

    bool operator==(const ResInfo&) const = default;
};

} // namespace Ostrel
