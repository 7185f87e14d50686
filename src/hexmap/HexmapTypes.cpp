/*
 * Ties each stored type name to the class built for it, then lets the property records and the map
 * add their own types. The names are what templates refer to, so changing one breaks the templates
 * that use it.
 */
#include "hexmap/HexmapTypes.h"

#include "engine/serial/ComponentTypes.h"
#include "hexmap/BattleField.h"
#include "hexmap/HexGrid.h"
#include "hexmap/HexGridChunk.h"
#include "hexmap/HexMap.h"
#include "hexmap/HexMapEditor.h"
#include "hexmap/LineSmoother.h"
#include "hexmap/ObjectModel.h"
#include "hexmap/ObjectProperty.h"

void HexmapTypes::Register() {
    engine::ComponentTypes::Register<Ostrel::HexGrid>("Ostrel.HexGrid");
    engine::ComponentTypes::Register<Ostrel::HexGridChunk>("Ostrel.HexGridChunk");
    // The terrain registers its own map under this name; whichever order the two run in, it wins.
    if (!engine::ComponentTypes::Find("Ostrel.HexMap")) {
        engine::ComponentTypes::Register<Ostrel::HexMap>("Ostrel.HexMap");
    }
    engine::ComponentTypes::Register<Ostrel::HexMapEditor>("Ostrel.HexMapEditor");
    engine::ComponentTypes::Register<Ostrel::BattleField>("Ostrel.BattleField");
    // This class sits outside the Ostrel namespace, and its registered name carries no prefix
    // either.
    engine::ComponentTypes::Register<LineSmoother>("LineSmoother");
    engine::ComponentTypes::Register<Ostrel::ObjectModel>("Ostrel.ObjectModel");
    Ostrel::ObjectProperty::RegisterRecordTypes();
    Ostrel::HexMap::RegisterTypes();
}
