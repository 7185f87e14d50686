/*
 * Renders one index row as a line of text, without its UnpackUrl.
 */
#include "content/ResTable.h"

namespace Ostrel {

std::string ResTable::ToString() const {
    return "[ResTable: Id=" + std::to_string(Id) + ", Name=" + Name + ",  Md5=" + Md5 + ", Url=" + Url +
           "], Size=" + std::to_string(Size);
}

} // namespace Ostrel
