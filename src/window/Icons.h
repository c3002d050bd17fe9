#pragma once

#include <QIcon>

namespace mivora {

// The desktop theme's icon of that name where the theme has one, else Mivora's own
// picture from the resources (":/mivora/icons/<fallback>.svg").
QIcon themedIcon(const char* themeName, const char* fallback);
QIcon applicationIcon();

}  // namespace mivora
