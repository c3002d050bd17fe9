#pragma once

#include "database/DataSource.h"
#include "window/LookupComboBox.h"

#include <functional>

namespace mivora {

// A drop-down bound to one key field of a table's current record: it shows the entry of
// the record's key and writes the key of the entry the user picks.
class BoundLookupComboBox : public LookupComboBox {
    Q_OBJECT

public:
    BoundLookupComboBox(Table& table, DataSource& source, Field& field, QWidget* parent = nullptr);
    ~BoundLookupComboBox() override;

    std::function<void(const QString&)> errorHandler;
    // Posts the record as soon as a pick changed it, for fields whose change must show at
    // once elsewhere (a channel's type moves it to the other list and renumbers both).
    void setPostsAtOnce(bool postsAtOnce) { postsAtOnce_ = postsAtOnce; }
    // Shows the current record's value again (also after the list itself changed).
    void refresh();

private:
    class Link : public DataLink {
    public:
        explicit Link(BoundLookupComboBox& box) : box_(box) {}
        void dataChanged(const ViewChange& change) override;

    private:
        BoundLookupComboBox& box_;
    };

    void pick(int index);

    Table& table_;
    DataSource& source_;
    Field& field_;
    Link link_{*this};
    bool postsAtOnce_ = false;
};

}  // namespace mivora
