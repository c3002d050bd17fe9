#pragma once

#include <QDate>
#include <QString>

namespace mivora {

// "FDU_ddmmyy.fdu" for the date: FDU_151226.fdu on 15 December 2026. Empty for an
// invalid date.
QString flashFileName(const QDate& date);

// The drive root joined with flashFileName by one separator ("E:\" already ends in one).
QString flashTargetFileName(const QString& driveRoot, const QDate& date);

}  // namespace mivora
