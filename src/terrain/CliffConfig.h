#pragma once
// The cliff table: cliff key -> piece entry, built by the authoring step from the piece template
// names, each name adding its entries and their two turned copies. Read at run time to choose the
// piece of a grid vertex. A stored asset of the bundle "config".
#include <string>
#include <vector>

#include "common/SerializableDictionary.h"
#include "engine/assets/Asset.h"
#include "terrain/CliffTransitionInfo.h"

namespace Ostrel {

class HexGrid;

class CliffConfig : public engine::Asset {
public:
    class DictionaryCliffTransition : public SerializableDictionary<std::string, CliffTransitionInfo> {};

    // Where the authoring step finds the piece templates, under the asset root.
    static constexpr const char* kFolder = "/RawAssets/Stages/Dibiao/Prefabs/";

    CliffConfig() : engine::Asset("Ostrel.CliffConfig") {}
    std::string typeName() const override { return "Ostrel.CliffConfig"; }

    DictionaryCliffTransition transitions;

    // Rebuilds the table from the template names of the folder.
    void InitAll();
    // Rebuilds the table from these template names, in this order.
    void InitAll(const std::vector<std::string>& names);
    // The entry for the vertex whose six cells these are (each may be absent); null for a flat
    // vertex and, with an error logged, for a key the table lacks even with wildcards.
    const CliffTransitionInfo* GetPrefab(const HexGrid* nw, const HexGrid* ne, const HexGrid* s, const HexGrid* n,
                                         const HexGrid* se, const HexGrid* sw) const;
    const CliffTransitionInfo* GetPrefab(CliffType nw, CliffType ne, CliffType s, CliffType n, CliffType se,
                                         CliffType sw) const;
    // Adds the entries of one template for every combination of the far roles' classes.
    void CornerTemplate(const CliffTransitionInfo& tpl, const std::vector<CliffType>& ncliffs,
                        const std::vector<CliffType>& swcliffs, const std::vector<CliffType>& secliffs);
    // Adds the entries turned by 120 and 240 degrees.
    void RotationTemplate(const CliffTransitionInfo& t);

    void Visit(engine::FieldVisitor& v) { v.Field("transitions", transitions); }

private:
    void Put(const CliffTransitionInfo& e);
    // Parses one name; false (after logging the error) when the name is malformed.
    bool ParseName(const std::string& name);
};

} // namespace Ostrel
