/*
 * Builds a lookup table of cliff pieces from template names and finds the piece that fits the
 * cells around a vertex. InitAll feeds each name to ParseName, which reads the classes of three
 * inner and three far roles. CornerTemplate expands the far classes into single combinations, and
 * RotationTemplate adds the turned copies. All entries go through Put under the key that GetPrefab
 * later rebuilds from the cells, so both sides depend on CliffTransitionInfo::GetKey.
 */
#include "terrain/CliffConfig.h"

#include <array>

#include "engine/core/Log.h"
#include "terrain/AuthoringSettings.h"

namespace Ostrel {

namespace {

constexpr int kMaxClass = static_cast<int>(CliffType::Elevation2);

// A cliff class digit, or -1.
int ClassDigit(char c) {
    return c >= '0' && c <= '0' + kMaxClass ? c - '0' : -1;
}

} // namespace

void CliffConfig::InitAll() {
    InitAll(AuthoringSettings::ListTemplateNames(kFolder));
}

void CliffConfig::InitAll(const std::vector<std::string>& names) {
    transitions.Clear();
    for (const std::string& name : names) {
        engine::Log::Info("parse cliff prefab:" + name);
        // The result is ignored, so a malformed name is skipped and the remaining ones are still
        // parsed.
        ParseName(name);
    }
    engine::Log::Info("Parse Cliff model complete:0");
}

// Reads the part after the last underscore and splits it at its first dash into inner and far
// classes. If 0 and 1 are valid classes, "x_100-[0-1]00" gives NW 1, NE 0, S 0, then N 0 or 1, SE
// 0 and SW 0. That makes two combinations, each put in three rotations. Every failure returns
// before the first Put, so a rejected name adds nothing.
bool CliffConfig::ParseName(const std::string& name) {
    const auto underscore = name.rfind('_');
    const std::string transition = underscore == std::string::npos ? name : name.substr(underscore + 1);
    const auto dash = transition.find('-');
    const std::string head = transition.substr(0, dash);
    const std::string tail = dash == std::string::npos ? std::string() : transition.substr(dash + 1);
    // A longer head is rejected without logging, unlike the failures below.
    if (head.size() > 3) {
        return false;
    }
    const auto fail = [&](const char* what) {
        engine::Log::Error(what + name);
        return false;
    };
    // Roles for which the head has no digit keep All.
    std::array<CliffType, 3> inner{CliffType::All, CliffType::All, CliffType::All};
    for (size_t i = 0; i < head.size(); ++i) {
        const int d = ClassDigit(head[i]);
        if (d < 0) {
            return fail("Cliff Name Error:");
        }
        inner[i] = static_cast<CliffType>(d);
    }

    std::array<std::vector<CliffType>, 3> roles;
    size_t role = 0;
    // States: 0 expects a single digit or an opening bracket and skips other characters, 1 reads
    // the range start, 2 the dash, 3 the range end, 4 the closing bracket.
    int state = 0;
    int start = 0;
    for (size_t i = 0; i < tail.size() && role < 3; ++i) {
        const char c = tail[i];
        switch (state) {
        case 0:
            if (c == '[') {
                state = 1;
            } else if (c >= '0' && c <= '9') {
                const int d = ClassDigit(c);
                if (d < 0) {
                    return fail("Cliff Name Error:");
                }
                roles[role++].push_back(static_cast<CliffType>(d));
            }
            break;
        case 1:
            start = ClassDigit(c);
            if (start < 0) {
                return fail("Cliff Name Error:");
            }
            state = 2;
            break;
        case 2:
            if (c != '-') {
                return fail("Cliff Name Error:");
            }
            state = 3;
            break;
        case 3: {
            const int end = ClassDigit(c);
            if (end < 0) {
                return fail("Cliff Name Error:");
            }
            // A range must rise, so "[1-1]" is an error; a single class is written as a bare
            // digit.
            if (end <= start) {
                return fail("Cliff Name Error(endTypeInt <= startTypeInt):");
            }
            for (int k = start; k <= end; ++k) {
                roles[role].push_back(static_cast<CliffType>(k));
            }
            ++role;
            // The loop ends once the third role is filled, so a closing bracket after a third
            // range is not read.
            state = role < 3 ? 4 : 0;
            break;
        }
        case 4:
            if (c != ']') {
                return fail("Cliff Name Error:");
            }
            state = 0;
            break;
        default:
            break;
        }
    }
    if (role < 3) {
        return fail("Cliff Name Error:");
    }
    CliffTransitionInfo tpl;
    tpl.prefab = name;
    tpl.NW = inner[0];
    tpl.NE = inner[1];
    tpl.S = inner[2];
    // The far roles were read as N, SE, SW.
    CornerTemplate(tpl, roles[0], roles[2], roles[1]);
    return true;
}

// Takes SW before SE, while names list SE before SW. An empty list for any role adds no entries.
void CliffConfig::CornerTemplate(const CliffTransitionInfo& tpl, const std::vector<CliffType>& ncliffs,
                                 const std::vector<CliffType>& swcliffs, const std::vector<CliffType>& secliffs) {
    for (CliffType n : ncliffs) {
        for (CliffType sw : swcliffs) {
            for (CliffType se : secliffs) {
                CliffTransitionInfo e = tpl;
                e.rotation = engine::Vec3(0.0f, 0.0f, 0.0f);
                e.Corner_N = n;
                e.Corner_SW = sw;
                e.Corner_SE = se;
                Put(e);
                RotationTemplate(e);
            }
        }
    }
}

void CliffConfig::RotationTemplate(const CliffTransitionInfo& t) {
    // Each turn by 120 degrees hands every role the class of the role before it, so the second
    // copy is the first turned once more.
    CliffTransitionInfo turned = t;
    for (const float degrees : {120.0f, 240.0f}) {
        // The copy is needed because the assignments below overwrite fields that later ones read.
        // Key "100-100" becomes "010-010" at 120 degrees and "001-001" at 240.
        const CliffTransitionInfo from = turned;
        turned.rotation = engine::Vec3(0.0f, degrees, 0.0f);
        turned.NW = from.S;
        turned.NE = from.NW;
        turned.S = from.NE;
        turned.Corner_N = from.Corner_SW;
        turned.Corner_SE = from.Corner_N;
        turned.Corner_SW = from.Corner_SE;
        Put(turned);
    }
}

void CliffConfig::Put(const CliffTransitionInfo& e) {
    transitions.Set(e.GetKey(), e);
}

const CliffTransitionInfo* CliffConfig::GetPrefab(const HexGrid* nw, const HexGrid* ne, const HexGrid* s,
                                                  const HexGrid* n, const HexGrid* se, const HexGrid* sw) const {
    using C = CliffTransitionInfo;
    return GetPrefab(C::DirToCliffType(nw), C::DirToCliffType(ne), C::DirToCliffType(s), C::DirToCliffType(n),
                     C::DirToCliffType(se), C::DirToCliffType(sw));
}

const CliffTransitionInfo* CliffConfig::GetPrefab(CliffType nw, CliffType ne, CliffType s, CliffType n,
                                                  CliffType se, CliffType sw) const {
    // Flat vertices leave before the lookup, whatever the far cells are, so they log no error.
    if (nw == CliffType::Plane && ne == CliffType::Plane && s == CliffType::Plane) {
        return nullptr;
    }
    // Tries exact far classes first, then replaces them with All, SW changing fastest and N last.
    // An entry with the exact N therefore wins over one with a wildcard N. Inner classes are never
    // widened.
    for (CliffType tn : {n, CliffType::All}) {
        for (CliffType tse : {se, CliffType::All}) {
            for (CliffType tsw : {sw, CliffType::All}) {
                const std::string key = CliffTransitionInfo::GetKey(nw, ne, s, tn, tse, tsw);
                if (transitions.ContainsKey(key)) {
                    // Points at the table's entry, so it should not be kept across InitAll, which
                    // clears the table.
                    return &transitions.Get(key);
                }
            }
        }
    }
    engine::Log::Error("不存在的悬崖过渡类型:" + CliffTransitionInfo::GetKey(nw, ne, s, n, se, sw));
    return nullptr;
}

} // namespace Ostrel
