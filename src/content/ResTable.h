#pragma once
// One row of the resource index's ResTable: a content file with its digest, logical path
// (scripts under "lua/"), relative path and size.
#include <cstdint>
#include <string>

namespace Ostrel {

struct ResTable {
    int64_t Id = 0;
    std::string Name;
    std::string Md5;
    std::string Url;
    std::string UnpackUrl;
    int64_t Size = 0;

    std::string ToString() const;
    bool operator==(const ResTable&) const = default;
};

} // namespace Ostrel
