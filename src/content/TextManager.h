#pragma once
// The process-wide table from a text's key (its simplified-Chinese wording) to the text shown.
// Every member is class-wide; the component itself only marks that the manager exists, on a scene
// object "Default TextManager" made on first use.
//
// Text-table assets come from the bundle "lang" through a loader the asset-bundle layer installs
// (SetAssetLoader), so this folder does not depend on it.
//
// Script-visible: GetInstance, LoadLanguage, GetText, AddText (a binding maps a nil key of GetText
// to nil and ignores a nil key or value of AddText).
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

class TextManager : public engine::Behaviour {
public:
    std::string typeName() const override { return "TextManager"; }

    static TextManager* GetInstance();
    static bool LoadLanguage(const std::string& filename);
    static std::string GetText(const std::string& key);
    static void AddText(const std::string& key, const std::string& value);

    // Loads the asset `asset` of the bundle `bundle` as text; absent when it does not exist.
    using AssetLoader =
        std::function<std::optional<std::string>(const std::string& bundle, const std::string& asset)>;
    static void SetAssetLoader(AssetLoader loader);

    // Replaces the table with the entries of a text table (what LoadLanguage does with the asset).
    static void LoadTable(const std::string& text);
    // Whether a table exists (an absent table translates nothing).
    static bool HasTable();
    static size_t Count();
    // Drops the table, the component and the loader (engine reset hook).
    static void Reset();
};
