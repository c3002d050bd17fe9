#pragma once

#include "database/TDM_V2x.h"

#include <initializer_list>
#include <vector>

namespace mivora {

// DetachTables for as long as it lives; the views are attached again however
// the command ends.
class DetachedViews {
public:
    explicit DetachedViews(TDM_V2x& dm) : dm_(dm) { dm_.DetachTables(); }
    ~DetachedViews() { dm_.AttachTables(); }
    DetachedViews(const DetachedViews&) = delete;
    DetachedViews& operator=(const DetachedViews&) = delete;

private:
    TDM_V2x& dm_;
};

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
