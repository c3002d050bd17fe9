/*
 * Builds the dated file name and joins it to a drive root; an invalid date or an empty root gives
 * an empty text.
 */
#include "platform/FlashTarget.h"

#include <QDir>

namespace mivora {

QString flashFileName(const QDate& date) {
    if (!date.isValid()) {
        return {};
    }
    // QDate allows negative years, for which % is negative too: 2026 gives 26, and -1 gives (-1 +
    // 100) % 100 = 99.
    const int twoDigitYear = ((date.year() % 100) + 100) % 100;
    return QString::asprintf("FDU_%02d%02d%02d.fdu", date.day(), date.month(), twoDigitYear);
}

QString flashTargetFileName(const QString& driveRoot, const QDate& date) {
    const QString name = flashFileName(date);
    if (name.isEmpty() || driveRoot.isEmpty()) {
        return {};
    }
    if (driveRoot.endsWith(QLatin1Char('/')) || driveRoot.endsWith(QLatin1Char('\\'))) {
        return driveRoot + name;
    }
    return driveRoot + QDir::separator() + name;
}

}  // namespace mivora
