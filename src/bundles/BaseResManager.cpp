// Base's typed getter of the asset-bundle manager lives beside the manager, since the frame's
// library sits below this one.
#include "app/Base.h"
#include "app/ManagerName.h"
#include "bundles/ResourceManager.h"

Brimwork::ResourceManager* Base::ResManager() {
    return CachedManager(m_ResMgr, ManagerName::Resource);
}
