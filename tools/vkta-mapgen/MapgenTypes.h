#pragma once
// Registers every type the tool's templates and stored assets name: the hex map's, then the
// terrain's (whose map replaces the stand-in), in that order.
namespace mapgen {
void RegisterTypes();
}
