#pragma once

#include "database/DataSource.h"
#include "database/Table.h"

#include <QString>

#include <functional>

namespace mivora {

// Puts the current record into edit state and writes one field, as a bound control
// does; the record is posted when the cursor leaves it. Every view of the source is told.
// False (with the reason given to `report`) when there is no record or the write failed.
bool writeCurrentField(Table& table, DataSource& source, Field& field, const Value& value,
                       const std::function<void(const QString&)>& report);

}  // namespace mivora
