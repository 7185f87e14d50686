/*
 * Turns, reverses and mirrors directions by arithmetic on their numbers, which works only while
 * HexDir stays numbered clockwise from 0.
 */
#include "hexmap/HexDirExtensions.h"

namespace Ostrel {

namespace {
int I(HexDir d) {
    return static_cast<int>(d);
}
HexDir D(int v) {
    return static_cast<HexDir>(v);
}
} // namespace

HexDir HexDirExtensions::Opposite(HexDir direction) {
    // Outside values are shifted too: -1 gives 2 and 7 gives 4.
    return I(direction) <= 2 ? D(I(direction) + 3) : D(I(direction) - 3);
}

HexDir HexDirExtensions::Next(HexDir direction) {
    return direction == HexDir::NW ? HexDir::NE : D(I(direction) + 1);
}

HexDir HexDirExtensions::Previous(HexDir direction) {
    return direction == HexDir::NE ? HexDir::NW : D(I(direction) - 1);
}

HexDir HexDirExtensions::MirrorX(HexDir direction) {
    const int d = I(direction);
    // 5 - d swaps NE with NW, E with W and SE with SW.
    return d >= 0 && d <= 5 ? D(5 - d) : HexDir::NE;
}

} // namespace Ostrel
