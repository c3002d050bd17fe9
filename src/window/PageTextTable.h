#pragma once

#include "exchange/TextTable.h"

namespace mivora {

class DBGrid;
class TDM_V2x;

// The rows of a grid as it shows them: its visible columns in their shown
// order with their titles, its rows in its order (a record still being
// inserted left out). What Export writes and Print lays out.
TextTable gridTextTable(const TDM_V2x& dm, const DBGrid& grid);

}  // namespace mivora
