/*
 * Ties each template name to its C++ class; both strings equal the classes' typeName().
 */
#include "common/CommonTypes.h"

#include "common/DestroyCallback.h"
#include "common/EmojiFilter.h"
#include "engine/serial/ComponentTypes.h"

void CommonTypes::Register() {
    engine::ComponentTypes::Register<EmojiFilter>("EmojiFilter");
    engine::ComponentTypes::Register<DestroyCallback>("DestroyCallback");
}
