// The window's start and close with its settings file, and the controllers of its
// layout, languages and removable drives.
#include "database/TDM_V2x.h"
#include "platform/FileAssociation.h"
#include "settings/IniValues.h"
#include "window/TfrmMain.h"
#include "window/UiTextBinding.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QSystemTrayIcon>

namespace mivora {

namespace {

constexpr char kLastFolderKey[] = "LastFolder";

WindowSettings designSettings() {
    WindowSettings settings;
    settings.satellitePanel = {.currentDock = DockArea::FirstLeft,
                               .visible = true,
                               .dockPos = 0,
                               .floatingWidth = 302,
                               .floatingHeight = 300,
                               .dockedWidth = 302,
                               .dockedHeight = 155,
                               .splitHeight = 155,
                               .splitWidth = 302};
    settings.lnbPanel = {.currentDock = DockArea::FirstLeft,
                         .visible = true,
                         .dockPos = 199,
                         .floatingWidth = 500,
                         .floatingHeight = 300,
                         .dockedWidth = 302,
                         .dockedHeight = 400,
                         .splitHeight = 152,
                         .splitWidth = 302};
    settings.transponderPanel = {.currentDock = DockArea::SecondLeft,
                                 .visible = true,
                                 .dockPos = 0,
                                 .floatingWidth = 236,
                                 .floatingHeight = 128,
                                 .dockedWidth = 249,
                                 .dockedHeight = 300,
                                 .splitHeight = 0,
                                 .splitWidth = 249};
    return settings;
}
}  // namespace

// ---------------------------------------------------------------- start-up and shutdown

void TfrmMain::FormCreate() {
    runGuarded([&] {
        // 1. ExeDir; the settings file beside the executable, or in the user's folder
        // when that one cannot be written.
        const QString executable = QCoreApplication::applicationFilePath();
        exeDir_ = options_.exeDir.isEmpty() ? exeDirFromExecutablePath(executable)
                                            : QFileInfo(options_.exeDir).absoluteFilePath();
        if (!exeDir_.endsWith(QLatin1Char('/')))
            exeDir_ += QLatin1Char('/');
        settingsPaths_ = SettingsPaths::forExecutable(exeDir_ + QFileInfo(executable).fileName());

        // 2. The settings store: placement, stored properties, stored values.
        settings_ = designSettings();
        layout_->captureWindowPlacement();
        settingsIni_.load(settingsPaths_.settingsFile());
        settingsTooLarge_ = settingsIni_.tooLarge();
        restoreSettingsStore(settingsIni_, settings_);
        // A path as the file system spells it (UTF-8), so that any folder name survives.
        if (const auto folder = settingsIni_.value(kSettingsSection, kLastFolderKey))
            lastFolder_ = QString::fromStdString(*folder);
        recentFiles_.read(settingsIni_);
        firstStart_ = !settingsIni_.value(kSettingsSection, "NormPos").has_value();
        layout_->applyWindowPlacement(settings_.placement);
        if (firstStart_)
            layout_->placeForFirstStart();
        applyStoredProperties();

        // Backups and recovery files, which the settings file can turn off.
        createRecovery();

        // 3. The timer names of the current language.
        languages_->restoreConstantStore();

        // 4. The file association, at every start.
        const QString error = registerFileAssociation(executable);
        if (!error.isEmpty())
            reportError(error);
    });
}

void TfrmMain::restoreSettingsOnShow() {
    settingsIni_.load(settingsPaths_.settingsFile());
    if (!settingsIni_.hasSection(kSettingsSection) || !settingsSectionReadable())
        return;
    // Keys the file does not hold keep the window as it is now, but for the show state:
    // a missing "ShowCmd" shows the window normally.
    layout_->captureWindowPlacement();
    WindowPlacement placement = settings_.placement;
    placement.showCmd = showCmdFromShowState(ShowState::Normal);
    readWindowPlacement(settingsIni_, placement);
    layout_->applyWindowPlacement(placement);
    settings_.placement = placement;
}

void TfrmMain::FormShow() {
    // 1. The texts of the current language.
    ApplyLanguage();
    // 2. The column layouts.
    layout_->restoreGridLayouts();
    // 3. The floating panels.
    if (settingsSectionReadable())
        readStoredValues(settingsIni_, settings_);
    layout_->applyPanelFloats();
    // 4. The command line: one argument naming an existing file opens it; a name that
    // names nothing is told.
    if (options_.arguments.size() == 1) {
        const QString& named = options_.arguments.constFirst();
        if (QFileInfo(named).isFile())
            OpenFduFile(named);
        else if (!QFileInfo::exists(named))
            dialogs_->showError(this, uiText(UiText::FileDoesNotExist, named));
    }
    // 5. What an earlier run could not save.
    offerRecoveries();
    if (settingsTooLarge_)
        dialogs_->showWarning(
            this, withArgument(uiText(UiText::SettingsTooLarge),
                               QDir::toNativeSeparators(settingsPaths_.settingsFile())));
    watchSettingsChanges();
}

void TfrmMain::saveSettingsOnClose() {
    settingsSaving_->stop();
    saveSettingsNow();
}

void TfrmMain::saveSettingsNow() {
    // Keys the window does not know stay in the file.
    settingsIni_.load(settingsPaths_.settingsFile());
    layout_->captureWindowPlacement();
    layout_->capturePanelStates();
    settings_.currentLanguage = curlng_->text();
    saveSettingsStore(settingsIni_, settings_);
    if (!lastFolder_.isEmpty())
        settingsIni_.writeString(kSettingsSection, kLastFolderKey, lastFolder_.toStdString());
    recentFiles_.write(settingsIni_);
    FormClose();
    // A settings file that cannot be written is not worth a message on the way out.
    settingsIni_.save(settingsPaths_.settingsFile());
}

void TfrmMain::FormClose() {
    // 1. The column layouts.
    layout_->saveGridLayouts();
    // 2. and 3. Whether and where the panels float.
    layout_->capturePanelFloats();
    writeStoredValues(settingsIni_, settings_);
}

// Only a negative FormVersion makes the section unreadable. A missing key, "1" and "abc" all pass,
// while "-1" does not.
bool TfrmMain::settingsSectionReadable() const {
    const auto version = settingsIni_.value(kSettingsSection, "FormVersion");
    if (!version)
        return true;
    const auto number = ini::parseInteger(*version);
    return !number || *number >= 0;
}

void TfrmMain::applyStoredProperties() {
    curlng_->setText(settings_.currentLanguage);
    layout_->applyPanelLayout();
}

void TfrmMain::TBXItem3Click() {
    layout_->restoreDefaultLayout();
}

void TfrmMain::applyStartLayout() {
    layout_->applyStartLayout();
}
// ---------------------------------------------------------------- languages

QString TfrmMain::currentLanguage() const {
    return languages_->current();
}

TimerNames TfrmMain::languageTimerNames() {
    return languages_->timerNames();
}

void TfrmMain::ApplyLanguage() {
    languages_->apply();
}

void TfrmMain::LanguageMenuPopup() {
    languages_->rebuildMenu();
}

void TfrmMain::LanguageItemClick(const QString& languageName) {
    languages_->choose(languageName);
}

void TfrmMain::showLanguage() {
    languages_->showQtTexts();
    showBoundUiTexts(this);
    // Every step is named anew in this language: the list, the hints and the mark.
    refreshHistory();
    trayIcon_->setToolTip(uiText(UiText::TrayHint) + QLatin1Char('\n') +
                          uiText(UiText::TrayNotice));
    for (QLabel* panel : statusPanels_)
        if (panel->frameShape() == QFrame::NoFrame)
            panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(panel->text()) + 6);
    if (weekdayPanel_)
        weekdayPanel_->setMinimumWidth(
            weekdayPanel_->fontMetrics().horizontalAdvance(weekdayPanel_->windowTitle()) + 40);
    languages_->showDataTexts();
    emit languageChanged();
}

// ---------------------------------------------------------------- removable drives

void TfrmMain::setDriveLister(std::unique_ptr<DriveLister> lister) {
    drives_->setDriveLister(std::move(lister));
}

void TfrmMain::setToday(std::function<QDate()> today) {
    drives_->setToday(std::move(today));
}

void TfrmMain::TBXSubmenuItem3Popup() {
    drives_->rebuildMenu();
}

void TfrmMain::SaveInFleshItemClick(const QString& driveRoot) {
    drives_->saveTo(driveRoot);
}

bool TfrmMain::saveCopyTo(const QString& target) {
    if (!dm_)
        return false;
    // The copy is not a save of the opened file: the saved point stays where it was, so
    // that its changes stay unsaved and undoing them still comes back to it.
    ChangeJournal& journal = dm_->journal();
    const std::optional<std::size_t> savedPoint = journal.cleanPosition();
    const std::string opened = fdu_.FileName;
    fdu_.FileName = target.toStdString();
    savingCopy_ = true;
    const bool saved = SaveItemClick();
    savingCopy_ = false;
    fdu_.FileName = opened;
    journal.restoreCleanPosition(savedPoint);
    refreshHistory();
    return saved;
}

}  // namespace mivora
