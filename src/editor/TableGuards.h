#pragma once

#include "database/TDM_V2x.h"

#include <initializer_list>
#include <vector>

namespace mivora {

// Holds the bound controls of tables still: disabled in the order given,
// enabled again in the same order.
class HeldControls {
public:
    HeldControls(std::initializer_list<Table*> tables) : tables_(tables) {
        for (Table* table : tables_)
            table->disableControls();
    }
    ~HeldControls() {
        for (Table* table : tables_)
            table->enableControls();
    }
    HeldControls(const HeldControls&) = delete;
    HeldControls& operator=(const HeldControls&) = delete;

private:
    std::vector<Table*> tables_;
};

}  // namespace mivora
