#pragma once
// How a panel is shown: where its wrapper goes and what happens to the panels already shown. The
// scripts pass the number.
#include <cstdint>

namespace Brimwork {

enum class ShowType : int32_t {
    None = 0,
    Append = 1,     // onto the stack, over the others, with a blocking background and a close button
    Replace = 2,    // instead of the current panel
    ReplaceAll = 3, // instead of every stacked panel
    Loading = 4,    // the loading panel
    Reconn = 5,     // the reconnect panel
    Open = 6,       // onto the stack, hiding the others
    Message = 7,    // under "Message", kept nowhere
};

} // namespace Brimwork
