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

// Takes the row predicates (the search) off tables for as long as it lives, so that the
// rules that find rows by a filter text reach every row, and puts them back after.
class LiftedRowPredicates {
public:
    LiftedRowPredicates(std::initializer_list<Table*> tables) {
        for (Table* table : tables)
            if (table->hasRowPredicate()) {
                lifted_.emplace_back(table, table->rowPredicate());
                table->clearRowPredicate();
            }
    }
    ~LiftedRowPredicates() {
        for (auto& [table, predicate] : lifted_)
            table->setRowPredicate(std::move(predicate));
    }
    LiftedRowPredicates(const LiftedRowPredicates&) = delete;
    LiftedRowPredicates& operator=(const LiftedRowPredicates&) = delete;

private:
    std::vector<std::pair<Table*, Table::RowPredicate>> lifted_;
};

}  // namespace mivora
