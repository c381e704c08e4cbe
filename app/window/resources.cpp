#include "app/window/resources.h"

#include <QtCore/QDir>

// Q_INIT_RESOURCE names a function in the global namespace: call it from there.
static void registerVerevavResources() { Q_INIT_RESOURCE(verevav); }

namespace verevav {

void loadResources() {
    static const bool loaded = (registerVerevavResources(), true);
    (void)loaded;
}

}  // namespace verevav
