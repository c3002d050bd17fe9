#pragma once

#include "database/DataSource.h"
#include "database/WindowFields.h"

namespace mivora {

class TDM_V2x;

// Stands between the data module's rules and the window's controls. Every
// write passes through, except that the channel position fields show the
// current service's place among the services of its type instead of its
// number. That place costs a pass over the table unless the page filter
// already selects the type, so while the service views are detached (bulk
// loops move the cursor thousands of times) it is only marked stale and
// worked out once when the views are attached again.
class WindowFieldsRelay : public WindowFields, private DataLink {
public:
    explicit WindowFieldsRelay(TDM_V2x& dm);
    ~WindowFieldsRelay() override;
    WindowFieldsRelay(const WindowFieldsRelay&) = delete;
    WindowFieldsRelay& operator=(const WindowFieldsRelay&) = delete;

    void setTarget(WindowFields* target) { target_ = target; }
    WindowFields* target() const { return target_; }

    void setStatusPanelText(int panel, const std::string& text) override;
    void setSpinEditText(SpinEdit edit, const std::string& text) override;
    bool isWeekdayPanelVisible() const override;
    void setWeekdayBoxChecked(int day, bool checked) override;

    // Writes both channel fields as the user typed them, without a move.
    void showServiceFieldText(const std::string& text);
    // Works the place out now and shows it.
    void refreshServiceFields();

private:
    void dataChanged(const ViewChange& change) override;
    void updateServiceFields();

    TDM_V2x& dm_;
    WindowFields* target_ = nullptr;
    bool stale_ = false;
};

}  // namespace mivora
