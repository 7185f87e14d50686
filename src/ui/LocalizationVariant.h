#pragma once
// What the localisation components share: whether the build's language variant swaps art (the
// resource key "ja_jp" or "zh_tw", read again at each test), and the asset-bundle manager they
// load the variant's assets from.
namespace Brimwork {
class ResourceManager;
}

namespace Ostrel {

class LocalizationVariant {
public:
    static bool SwapsArt();
    // Raises when the client has no asset-bundle manager.
    static Brimwork::ResourceManager& Resources();
};

} // namespace Ostrel
