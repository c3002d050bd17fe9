/*
 * Keeps a table and the links that show it connected. The source registers itself with its table
 * and passes the changes it is told of on to its links. It owns neither, so a link has to be
 * removed before it is destroyed.
 */
#include "database/DataSource.h"

#include "database/Table.h"

#include <algorithm>

namespace mivora {

DataSource::DataSource(std::string name, Table* table) : name_(std::move(name)) {
    setTable(table);
}

DataSource::~DataSource() {
    if (table_)
        table_->removeDataSource(this);
}

void DataSource::setTable(Table* table) {
    if (table == table_)
        return;
    if (table_)
        table_->removeDataSource(this);
    table_ = table;
    if (table_)
        table_->addDataSource(this);
    // Sent for a null table as well, so that links drop what they showed.
    notify({ViewChange::Kind::Reset});
}

bool DataSource::isActive() const {
    return table_ && !table_->controlsDisabled();
}

void DataSource::addLink(DataLink* link) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void DataSource::removeLink(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void DataSource::notify(const ViewChange& change) {
    // A link may remove itself while being told; walk a copy.
    const std::vector<DataLink*> links = links_;
    // The second search skips links that an earlier link removed during this same round.
    for (DataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->dataChanged(change);
}

}  // namespace mivora
