/*
 * Builds the display of a building and ties it to the scenario record it shows. CreateBuilding
 * gets the model and base-piece names from HexConfig, loads both templates, places the base under
 * the model and adds this component to the model. Setting the record then applies its looks to
 * `go`, so `go` has to be assigned first. When the caller gives no record, DefaultProperty
 * supplies one by building type.
 */
#include "hexmap/ObjectModel.h"

#include <cctype>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/ObjectTemplate.h"
#include "engine/tween/Animator.h"
#include "hexmap/BrigeProperty.h"
#include "hexmap/BuildingType.h"
#include "hexmap/CityProperty.h"
#include "hexmap/CommonProperty.h"
#include "hexmap/HexConfig.h"
#include "hexmap/HexGrid.h"
#include "hexmap/MapAssetLoader.h"
#include "hexmap/PassProperty.h"
#include "hexmap/VillageProperty.h"

namespace Ostrel {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// which bytes of non-ASCII text can be where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Turns a null template into an exception that names the bundle and the asset, so callers can
// dereference the result.
std::shared_ptr<engine::ObjectTemplate> RequireTemplate(const std::string& bundle, const std::string& name) {
    auto tpl = MapAssetLoader::Current().LoadTemplate(bundle, name);
    if (!tpl) {
        throw std::runtime_error("ObjectModel.CreateBuilding: the bundle \"" + bundle + "\" gives no object template \"" +
                                 name + "\"");
    }
    return tpl;
}

// Fills only the base fields; `id` and the kind's own fields keep the values P gives them.
template <class P> std::shared_ptr<ObjectProperty> Default(const char* name, int32_t subType) {
    auto p = std::make_shared<P>();
    p->type = ObjectType::Building;
    p->modelType = 0;
    p->name = name;
    p->subType = subType;
    return p;
}

} // namespace

void ObjectModel::Awake() {
    animator = GetComponent<engine::Animator>();
}

// The record is shared with the caller, not copied. Later changes to it show only after another
// UpdateDisplay.
void ObjectModel::setProperty(std::shared_ptr<ObjectProperty> p) {
    m_Property = std::move(p);
    UpdateDisplay();
}

void ObjectModel::UpdateDisplay() {
    if (m_Property) {
        m_Property->UpdateDisplay(go.get());
    }
}

std::shared_ptr<ObjectProperty> ObjectModel::DefaultProperty(int32_t type) {
    switch (static_cast<BuildingType>(type)) {
    case BuildingType::City: {
        auto p = Default<CityProperty>("城池", 1);
        // Default returns the base type; the downcast holds because the record was just made as a
        // CityProperty.
        static_cast<CityProperty&>(*p).isMainCity = true;
        return p;
    }
    case BuildingType::Village:
        return Default<VillageProperty>("村庄", 2);
    case BuildingType::Bridge:
        return Default<BrigeProperty>("桥", 3);
    case BuildingType::Pass:
        return Default<PassProperty>("关隘", 4);
    case BuildingType::ArcherTower:
        return Default<CommonProperty>("箭楼", 5);
    case BuildingType::Fence:
        return Default<CommonProperty>("拒马", 6);
    case BuildingType::Material:
        return Default<CommonProperty>("辎重", 7);
    case BuildingType::Mine:
        return Default<CommonProperty>("矿山", 8);
    }
    return nullptr;
}

ObjectModel* ObjectModel::CreateBuilding(int32_t type, engine::Transform* layer,
                                         std::shared_ptr<ObjectProperty> property, int32_t theme) {
    const std::vector<std::string> names = HexConfig::GetBuildingPath(type, property.get(), theme);
    // A model named "Tower" is looked up as asset "Tower" in bundle "prefabs-tower". Both
    // templates are fetched before anything is instantiated, so a missing one leaves no object to
    // remove.
    const auto modelTemplate = RequireTemplate("prefabs-" + Lower(names[0]), names[0]);
    const auto baseTemplate = RequireTemplate("battle-terrain", names[1]);

    engine::SceneObject* model = engine::Instantiate(*modelTemplate, layer, false);
    try {
        engine::Transform* holder = model->transform()->Find("Building");
        if (!holder) {
            throw std::runtime_error("ObjectModel.CreateBuilding: the model \"" + names[0] +
                                     "\" has no child \"Building\"");
        }
        engine::SceneObject* base = engine::Instantiate(*baseTemplate, holder, false);
        base->transform()->setLocalPosition(engine::Vec3::zero());
        auto* om = model->AddComponent<ObjectModel>();
        om->go = base;
        // Done after the path lookup, which therefore sees null when no record was given. For a
        // type outside the table the record stays null and nothing is applied.
        if (!property) {
            property = DefaultProperty(type);
        }
        om->setProperty(std::move(property));
        return om;
    } catch (...) {
        // Removes the half-built model, with any base already placed under it, before the caller
        // sees the exception.
        engine::Engine::DestroyImmediate(model);
        throw;
    }
}

ObjectModel* ObjectModel::CreateUnit(std::shared_ptr<ObjectProperty> /*property*/, engine::Transform* /*layer*/) {
    return nullptr;
}

void ObjectModel::Visit(engine::FieldVisitor& v) {
    v.Field("m_Property", m_Property);
    v.Field("go", go);
    v.Field("grid", grid);
}

} // namespace Ostrel
