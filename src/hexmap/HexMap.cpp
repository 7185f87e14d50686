#include "hexmap/HexMap.h"

namespace Ostrel {

void HexMap::Visit(engine::FieldVisitor& v) {
    v.Field("tileConfig", tileConfig);
    v.Field("width", width);
    v.Field("length", length);
    VisitList(v, "zones", zones);
    VisitList(v, "points", points);
    VisitList(v, "positions", positions);
    VisitList(v, "aiInfoList", aiInfoList);
    VisitList(v, "teamConditionList", teamConditionList);
}

} // namespace Ostrel
