#pragma once
// Message ids the scripts share by name. The host itself reads none of them.
namespace Brimwork {

struct Protocal {
    static constexpr int Connect = 101;
    static constexpr int Exception = 102;
    static constexpr int Disconnect = 103;
};

} // namespace Brimwork
