#include "hexmap/HexmapTypes.h"

#include "engine/serial/ComponentTypes.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexGridChunk.h"
#include "hexmap/HexMap.h"
#include "hexmap/HexMapEditor.h"
#include "hexmap/BattleField.h"
#include "hexmap/ObjectProperty.h"

void HexmapTypes::Register() {
    engine::ComponentTypes::Register<Ostrel::HexGrid>("Ostrel.HexGrid");
    engine::ComponentTypes::Register<Ostrel::HexGridChunk>("Ostrel.HexGridChunk");
    engine::ComponentTypes::Register<Ostrel::HexMap>("Ostrel.HexMap");
    engine::ComponentTypes::Register<Ostrel::HexMapEditor>("Ostrel.HexMapEditor");
    engine::ComponentTypes::Register<Ostrel::BattleField>("Ostrel.BattleField");
    Ostrel::ObjectProperty::RegisterRecordTypes();
    Ostrel::HexMap::RegisterTypes();
}
