/*
 * Makes copies by way of the stored JSON form: a live tree is first written out by TemplateWriter
 * and then built by TemplateReader, while a template goes straight to the reader. Both paths
 * return the first root built, or null when nothing was built.
 */
#include "engine/serial/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/serial/TemplateReader.h"
#include "engine/serial/TemplateWriter.h"

namespace engine {

SceneObject* Instantiate(const ObjectTemplate& original, Transform* parent, bool worldPositionStays) {
    TemplateReader reader(original.name());
    reader.SetNameSuffix(kCloneSuffix);
    // Creation callbacks may drop the last owner of the template while it is still being read.
    const auto stored = original.sharedJson();
    auto roots = reader.Build(*stored, parent, worldPositionStays);
    return roots.empty() ? nullptr : roots.front();
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    if (!original.alive()) {
        Log::Error("Instantiate: the original object was destroyed");
        return nullptr;
    }
    TemplateWriter writer(true);
    const TemplateWriter::Json stored = writer.SaveObject(original);
    const Vec3 position = original.transform()->position();
    const Quat rotation = original.transform()->rotation();
    const Vec3 scale = original.transform()->lossyScale();
    TemplateReader reader(original.name());
    reader.SetNameSuffix(kCloneSuffix);
    // The reader gets pointers to what the writer collected, so the writer has to outlive Build.
    reader.SetOutside(&writer.outside());
    reader.SetKeptAssets(&writer.keptAssets());
    if (!parent || worldPositionStays) {
        reader.SetBeforeActivate([&](SceneObject* copy) {
            Transform* t = copy->transform();
            // A root has no parent scale to add, so the world scale becomes the local one: local 2
            // under a parent of 3 gives 6.
            if (!parent) {
                t->setLocalScale(scale);
            }
            t->SetPositionAndRotation(position, rotation);
        });
    }
    // False here, because the callback already sets any world pose.
    auto roots = reader.Build(stored, parent, false);
    return roots.empty() ? nullptr : roots.front();
}

} // namespace engine
