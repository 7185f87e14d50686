/*
 * Turns template names into footprints and picks one for a group of mountain cells. ParseName
 * walks the directions in a name and stores six turned entries; GetPrefab compares their cells
 * with the group's, both relative to a base cell, so that the two sets can be matched directly.
 */
#include "terrain/MountainConfig.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "hexmap/HexGrid.h"
#include "terrain/AuthoringSettings.h"
#include "terrain/MountainCoord.h"
#include "terrain/MountainModel.h"

namespace Ostrel {

namespace {

// Rejects empty text, signs and spaces, so std::stoi gets digits only.
bool AllDigits(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

void MountainConfig::InitAll() {
    InitAll(AuthoringSettings::ListTemplateNames(kFolder));
}

void MountainConfig::InitAll(const std::vector<std::string>& names) {
    mountains.clear();
    for (const std::string& name : names) {
        engine::Log::Info("parse mountain prefab:" + name);
        ParseName(name);
    }
}

// Reads the text after the last 'M' as count, '_', direction digits, 'v'. "M3_01v1" gives count 3
// and directions 0 and 1, hence three cells. Every failure returns before the table or maxCount
// changes.
bool MountainConfig::ParseName(const std::string& name) {
    const auto fail = [&] {
        engine::Log::Error("Mountain Name Error:" + name);
        return false;
    };
    const auto m = name.rfind('M');
    if (m == std::string::npos) {
        return fail();
    }
    const std::string part = name.substr(m + 1);
    engine::Log::Info("parse mountain prefab2:" + part);
    const auto underscore = part.rfind('_');
    if (underscore == std::string::npos) {
        return fail();
    }
    const std::string countText = part.substr(0, underscore);
    const std::string footprint = part.substr(underscore + 1);
    engine::Log::Info("parse mountain prefab2:" + footprint);
    const auto v = footprint.find('v');
    // Nine digits reach at most 999999999, which fits int32_t, so std::stoi cannot overflow.
    if (v == std::string::npos || !AllDigits(countText) || countText.size() > 9) {
        return fail();
    }
    const std::string dirs = footprint.substr(0, v);
    for (char c : dirs) {
        if (c < '0' || c > '5') {
            return fail();
        }
    }
    const int32_t count = std::stoi(countText);
    if (count > maxCount) {
        maxCount = count;
    }
    for (int turn = 0; turn < 6; ++turn) {
        MountainInfo e;
        e.prefab = name;
        e.rotation = engine::Vec3(0.0f, 60.0f * static_cast<float>(turn), 0.0f);
        e.name = footprint;
        e.count = count;
        HexCoord at(0, 0);
        e.coords.Add(at);
        for (char c : dirs) {
            // Steps go from the previous cell, not from the base. Turning adds to the direction
            // modulo 6: digit 5 at turn 2 becomes 1, in step with the 60-degree rotation.
            at = at.GetCoord(static_cast<HexDir>((c - '0' + turn) % 6));
            e.coords.Add(at);
        }
        mountains.push_back(std::move(e));
    }
    return true;
}

// The group must hold no null cells. The result points into `mountains`, so rebuilding the table
// invalidates it.
const MountainInfo* MountainConfig::GetPrefab(std::vector<HexGrid*>& mountainGrids, const HexCoord& baseCoord) const {
    engine::Log::Info("========= GetPrefab =========");
    std::unordered_map<HexCoord, MountainCoord> recorded;
    for (HexGrid* g : mountainGrids) {
        const HexCoord c = g->coord();
        engine::Log::Info("坐标:" + c.ToString());
        const HexCoord rel(c.x() - baseCoord.x(), c.z() - baseCoord.z());
        engine::Log::Info("归一化坐标:" + rel.ToString());
        recorded[rel] = MountainCoord{rel, g};
    }
    engine::Log::Info("--------------------------------");
    const MountainInfo* best = nullptr;
    for (const MountainInfo& e : mountains) {
        // Skips entries larger than the group before their cells are compared.
        if (e.count > static_cast<int32_t>(recorded.size())) {
            continue;
        }
        bool fits = true;
        int32_t existing = 0;
        for (const HexCoord& c : e.coords) {
            auto it = recorded.find(c);
            if (it == recorded.end()) {
                fits = false;
                break;
            }
            if (auto* model = dynamic_cast<const MountainModel*>(it->second.grid->mountainModel())) {
                existing = std::max(existing, model->count);
            }
        }
        // An entry must be larger than every model already on its cells: over a model of count 3
        // it needs at least 4. Among equal counts the earlier entry stays.
        if (fits && e.count > existing && (!best || e.count > best->count)) {
            best = &e;
        }
    }
    if (!best) {
        return nullptr;
    }
    std::vector<HexGrid*> kept;
    // Cells outside the footprint drop out; the rest keep their order.
    for (HexGrid* g : mountainGrids) {
        const HexCoord rel(g->coord().x() - baseCoord.x(), g->coord().z() - baseCoord.z());
        if (best->coords.Contains(rel)) {
            kept.push_back(g);
        }
    }
    mountainGrids = std::move(kept);
    return best;
}

} // namespace Ostrel
