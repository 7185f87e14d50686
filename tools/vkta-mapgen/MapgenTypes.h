#pragma once
// Registers every type the tool's templates and stored assets name: the hex map's, then the
// terrain's (whose map replaces the stand-in), then the views' (whose board camera rig replaces
// the stand-in rig), in that order.
namespace mapgen {
void RegisterTypes();
}
