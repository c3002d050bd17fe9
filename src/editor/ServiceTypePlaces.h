#pragma once

#include "database/Value.h"

namespace mivora {

class TDM_V2x;

// Places of services among the services of one type (TypCh), counted in the
// service table's current order over all rows, hidden ones included.

// The current service's place among the services of its type; 0 without one.
int currentServiceTypePlace(const TDM_V2x& dm);
// How many services have this type.
int serviceTypeCount(const TDM_V2x& dm, const Value& typCh);
// The place in the whole table of the service of this type that stands at
// rank (1-based) among them; 0 when there is none.
int placeOfServiceTypeRank(const TDM_V2x& dm, const Value& typCh, int rank);

}  // namespace mivora
