/*
 * Turns a set of tick boxes into a clean-up plan and shows its effect before anything is changed.
 * Each toggle runs updatePreview(), which collects the boxes through rules(), asks the caller's
 * planner for a plan and keeps it in plan_. The preview text, the list of lost timers and the
 * state of the clean-up button all come from that one plan. Accepting hands the same plan_ to the
 * caller's apply function, so what is carried out is what was last shown.
 */
#include "window/CleanUpDialog.h"

#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivora {

// The strings are UTF-8, which updatePreview() relies on when it reads the finished plan text back
// with fromStdString(). They are looked up anew on each call, so no text of an earlier language is
// kept.
CleanUpTexts cleanUpTexts() {
    CleanUpTexts texts;
    texts.channels = uiText(UiText::CleanUpChannels).toStdString();
    texts.favourites = uiText(UiText::CleanUpFavourites).toStdString();
    texts.transponders = uiText(UiText::CleanUpTransponders).toStdString();
    texts.satellites = uiText(UiText::CleanUpSatellites).toStdString();
    texts.timers = uiText(UiText::CleanUpTimers).toStdString();
    texts.nothing = uiText(UiText::NothingToRemove).toStdString();
    return texts;
}

// The names are copied because rules() needs them for as long as the dialog lives. Both functions
// are called after construction too, so whatever they capture must outlive the dialog.
CleanUpDialog::CleanUpDialog(const std::vector<std::string>& satellites, Plan plan, Apply apply,
                             QWidget* parent)
    : QDialog(parent)
    , planner_(std::move(plan))
    , apply_(std::move(apply))
    , satellites_(satellites) {
    setObjectName(QStringLiteral("CleanUpDialog"));
    setWindowTitle(uiText(UiText::CleanUpTitle));
    auto* layout = new QVBoxLayout(this);
    // Makes one rule box, adds it at the current end of the layout and ties it to the preview. The
    // order of the calls below is therefore the order on screen.
    auto rule = [this, layout](const char* objectName, UiText text) {
        auto* box = new QCheckBox(uiText(text), this);
        box->setObjectName(QLatin1String(objectName));
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &CleanUpDialog::updatePreview);
        return box;
    };
    keepFavourites_ = rule("KeepFavouritesBox", UiText::KeepFavouritesRule);
    dropCas_ = rule("DropCasBox", UiText::DropCasRule);
    dropRadio_ = rule("DropRadioBox", UiText::DropRadioRule);
    dropTv_ = rule("DropTvBox", UiText::DropTvRule);
    keepSatellites_ = rule("KeepSatellitesBox", UiText::KeepSatellitesRule);
    satelliteList_ = new QListWidget(this);
    satelliteList_->setObjectName(QStringLiteral("SatelliteList"));
    for (const std::string& name : satellites_) {
        auto* item = new QListWidgetItem(fromCp1251(name), satelliteList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A list item shows a tick box only once it has a check state, so the unticked state has
        // to be set explicitly.
        item->setCheckState(Qt::Unchecked);
    }
    // Matches the unticked rule box above it; from here on the box enables and disables the list.
    // Ticks stay in a disabled list, but rules() ignores them.
    satelliteList_->setEnabled(false);
    layout->addWidget(satelliteList_, 1);
    connect(keepSatellites_, &QCheckBox::toggled, satelliteList_, &QWidget::setEnabled);
    // Connected after the list is filled: setting a check state reports itemChanged, and
    // updatePreview() uses widgets that are created further down.
    connect(satelliteList_, &QListWidget::itemChanged, this, &CleanUpDialog::updatePreview);
    dropEmptyTransponders_ = rule("DropEmptyTranspondersBox", UiText::DropEmptyTranspondersRule);
    dropEmptySatellites_ = rule("DropEmptySatellitesBox", UiText::DropEmptySatellitesRule);
    // Removing both TV and radio leaves nothing: one excludes the other.
    connect(dropRadio_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            dropTv_->setChecked(false);
    });
    // With radio ticked, ticking TV first plans with both rules on, as the preview was connected
    // earlier. Unticking radio then plans again with TV alone, and that plan stays. The untick
    // arrives here as false, which ends the exchange.
    connect(dropTv_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            dropRadio_->setChecked(false);
    });

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("CleanUpPreview"));
    preview_->setWordWrap(true);
    layout->addWidget(preview_);
    layout->addWidget(new QLabel(uiText(UiText::LostTimersLabel), this));
    timers_ = new QListWidget(this);
    timers_->setObjectName(QStringLiteral("LostTimersList"));
    layout->addWidget(timers_);

    auto* buttons = new QDialogButtonBox(this);
    cleanUp_ = buttons->addButton(uiText(UiText::CleanUpButton), QDialogButtonBox::AcceptRole);
    cleanUp_->setObjectName(QStringLiteral("CleanUpButton"));
    buttons->addButton(QDialogButtonBox::Cancel)->setText(uiText(UiText::ButtonCancel));
    // The plan is applied before the dialog closes, and plan() still returns it afterwards. An
    // empty plan leaves the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (plan_.empty())
            return;
        apply_(plan_);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Gives the first preview and disables the button, since no rule is ticked yet. It needs every
    // widget above to exist.
    updatePreview();
    resize(520, 640);
}

CleanUpRules CleanUpDialog::rules() const {
    CleanUpRules rules;
    rules.keepFavouritesOnly = keepFavourites_->isChecked();
    rules.dropCas = dropCas_->isChecked();
    rules.dropRadio = dropRadio_->isChecked();
    rules.dropTv = dropTv_->isChecked();
    rules.dropEmptyTransponders = dropEmptyTransponders_->isChecked();
    rules.dropEmptySatellites = dropEmptySatellites_->isChecked();
    if (keepSatellites_->isChecked()) {
        // Row i of the list is satellites_[i], because the list is filled in that order and not
        // sorted. The stored Windows-1251 name is passed on, not the converted text on screen.
        // With the box ticked but no satellite chosen, the result is the same as with the box off.
        for (int i = 0; i < satelliteList_->count(); ++i)
            if (satelliteList_->item(i)->checkState() == Qt::Checked)
                rules.keepSatellites.push_back(satellites_[static_cast<std::size_t>(i)]);
    }
    return rules;
}

void CleanUpDialog::updatePreview() {
    const CleanUpRules chosen = rules();
    // The planner is asked only when some rule is set; otherwise an empty plan stands in and the
    // button goes grey.
    plan_ = chosen.any() ? planner_(chosen) : CleanUpPlan{};
    preview_->setText(
        plan_.empty() ? uiText(UiText::NothingToRemove)
                      : uiText(UiText::CleanUpPreview)
                            .arg(QString::fromStdString(cleanUpPlanText(plan_, cleanUpTexts()))));
    timers_->clear();
    // The three texts go in by a single arg() call, so a channel name that contains something like
    // %2 is not taken for a placeholder.
    for (const LostTimer& timer : plan_.timers)
        timers_->addItem(QStringLiteral("%1  %2  %3  \"%4\"")
                             .arg(timer.place)
                             .arg(QString::fromStdString(timer.when),
                                  QString::fromStdString(timer.mode),
                                  QString::fromStdString(timer.channel)));
    cleanUp_->setEnabled(!plan_.empty());
}

}  // namespace mivora
