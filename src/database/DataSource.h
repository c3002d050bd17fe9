#pragma once

#include "database/TableObserver.h"

#include <string>
#include <vector>

namespace mivora {

class Table;

// Something bound to a data source: a grid's model, a bound check box.
class DataLink {
public:
    virtual ~DataLink() = default;
    virtual void dataChanged(const ViewChange& change) = 0;
};

// Binds a table to its views. Unhooking the table (setTable(nullptr)) makes
// every view empty until it is hooked again.
class DataSource {
public:
    explicit DataSource(std::string name, Table* table = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const std::string& name() const { return name_; }
    Table* table() const { return table_; }
    void setTable(Table* table);
    // True while the views may read the table: hooked and not disabled.
    bool isActive() const;

    void addLink(DataLink* link);
    void removeLink(DataLink* link);

    // Called by the table.
    void notify(const ViewChange& change);

private:
    std::string name_;
    Table* table_ = nullptr;
    std::vector<DataLink*> links_;
};

}  // namespace mivora
