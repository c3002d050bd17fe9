#pragma once

#include "exchange/ListCleanUp.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace mivora {

// "Clean up...": rules that keep only some channels or remove some, combined; the counts
// of what goes and the timers that lose their channel are shown before anything changes.
class CleanUpDialog : public QDialog {
    Q_OBJECT

public:
    using Plan = std::function<CleanUpPlan(const CleanUpRules&)>;
    using Apply = std::function<void(const CleanUpPlan&)>;

    // satellites: the names to offer, Windows-1251.
    CleanUpDialog(const std::vector<std::string>& satellites, Plan plan, Apply apply,
                  QWidget* parent = nullptr);

    CleanUpRules rules() const;
    const CleanUpPlan& plan() const { return plan_; }

private:
    void updatePreview();

    Plan planner_;
    Apply apply_;
    CleanUpPlan plan_;
    std::vector<std::string> satellites_;
    QCheckBox* keepFavourites_ = nullptr;
    QCheckBox* dropCas_ = nullptr;
    QCheckBox* dropRadio_ = nullptr;
    QCheckBox* dropTv_ = nullptr;
    QCheckBox* keepSatellites_ = nullptr;
    QListWidget* satelliteList_ = nullptr;
    QCheckBox* dropEmptyTransponders_ = nullptr;
    QCheckBox* dropEmptySatellites_ = nullptr;
    QLabel* preview_ = nullptr;
    QListWidget* timers_ = nullptr;
    QPushButton* cleanUp_ = nullptr;
};

// The texts of a plan in the current language.
CleanUpTexts cleanUpTexts();

}  // namespace mivora
