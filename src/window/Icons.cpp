/*
 * Makes icons from a theme name with a bundled picture as the fallback.
 */
#include "window/Icons.h"

namespace mivora {

QIcon themedIcon(const char* themeName, const char* fallback) {
    const QIcon own(QStringLiteral(":/mivora/icons/%1.svg").arg(QLatin1String(fallback)));
    // Null is tested before the first character is read; null and "" both skip the theme.
    if (!themeName || !*themeName)
        return own;
    return QIcon::fromTheme(QLatin1String(themeName), own);
}

QIcon applicationIcon() {
    return themedIcon(nullptr, "mivora");
}

}  // namespace mivora
