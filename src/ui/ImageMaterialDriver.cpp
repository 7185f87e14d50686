/*
 * Finds the image and gives it a private material for the derived components to write to.
 * TakeMaterialCopy has to run before material() is used; each missing piece raises with the
 * component's type and object name.
 */
#include "ui/ImageMaterialDriver.h"

#include <stdexcept>

#include "engine/assets/Material.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

engine::Image& ImageMaterialDriver::image() const {
    engine::Image* img = GetComponent<engine::Image>();
    if (img == nullptr) {
        throw std::runtime_error(typeName() + ": " + sceneObject()->name() + " has no image");
    }
    return *img;
}

void ImageMaterialDriver::TakeMaterialCopy() {
    engine::Image& img = image();
    const std::shared_ptr<engine::Material> current = img.material();
    if (!current) {
        throw std::runtime_error(typeName() + ": " + sceneObject()->name() + "'s image has no material");
    }
    // The image and m share this one clone, so a value set through m shows on the image.
    m = current->Clone();
    img.setMaterial(m);
}

engine::Material& ImageMaterialDriver::material() const {
    if (!m) {
        throw std::runtime_error(typeName() + ": " + sceneObject()->name() + " has no material of its own yet");
    }
    return *m;
}
