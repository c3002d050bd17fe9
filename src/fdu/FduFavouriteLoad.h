#pragma once

#include "database/TDM_V2x.h"
#include "fdu/FduLoadedRow.h"

namespace mivora {

// What a load appends a favourite with: one row reused for all of them, and
// the fields it sets, looked up once.
struct FavouriteLoad {
    explicit FavouriteLoad(TDM_V2x& dm)
        : row(dm.FavTable)
        , code(*dm.FavTableCode)
        , n(*dm.FavTableN)
        , group(*dm.FavTableGroupFav_Code)
        , service(*dm.FavTableService_Code)
        , typCh(*dm.FavTableTypCh)
        , satName(*dm.FavTableSatName) {}
    LoadedRow row;
    LoadField code, n, group, service, typCh, satName;
};

}  // namespace mivora
