// The language of the main window: its file, its submenu, Qt's texts, the data module's
// titles and lookup names.
#include "window/LanguageController.h"

#include "database/TDM_V2x.h"
#include "settings/IniFile.h"
#include "settings/Language.h"
#include "settings/SettingsPaths.h"
#include "settings/UiTexts.h"
#include "window/DBGrid.h"
#include "window/LookupComboBox.h"
#include "window/SortMarkerHeader.h"
#include "window/TableModel.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>

namespace mivora {

namespace {

// A menu caption shows "&" as it stands.
QString menuText(const QString& text) {
    // Qt menus take a single "&" as the mark of a shortcut letter, so a caption "A&B" becomes
    // "A&&B" to be drawn as "A&B". The replacement works on a copy because replace() changes its
    // string in place.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// Parts holds references, so everything it names must outlive the controller. dialogs and dm are
// references to the owner's pointers, so a data module set or cleared later is seen here without
// another call.
LanguageController::LanguageController(Parts parts) : parts_(std::move(parts)) {}

// Defined here because the header only declares QTranslator, and unique_ptr needs the complete
// type to delete it.
LanguageController::~LanguageController() = default;

void LanguageController::showDataTexts() {
    // showLookupNames dereferences dm without a test of its own and relies on this one.
    if (!parts_.dm)
        return;
    showColumnTitles();
    showLookupNames();
}

QString LanguageController::current() const {
    return parts_.curlng.text();
}

// When the load fails, the texts already in memory stay in use. Nothing is redrawn here; apply()
// does that through parts_.show().
void LanguageController::restoreConstantStore() {
    IniFile file;
    if (file.load(languageFilePath(parts_.paths.languageFolders(), parts_.curlng.text())))
        currentLanguageTexts().apply(file);
}

TimerNames LanguageController::timerNames() {
    restoreConstantStore();
    // The texts are read again first, so the names come from the language named by curlng at the
    // moment of the call.
    const std::array<std::string, 5> names = mivora::timerNames(currentLanguageTexts());
    return {names[0], names[1], names[2], names[3], names[4]};
}

void LanguageController::apply() {
    IniFile file;
    // A file that cannot be read leaves every text as it is.
    const QString path = languageFilePath(parts_.paths.languageFolders(), parts_.curlng.text());
    if (!file.load(path)) {
        // Only a file over the size limit is reported; after any other failed load the method
        // returns without a message.
        if (file.tooLarge())
            parts_.dialogs->showWarning(
                &parts_.window,
                withArgument(uiText(UiText::LanguageTooLarge), QDir::toNativeSeparators(path)));
        return;
    }
    // The texts must be replaced before show() runs, since the methods here that display them read
    // currentLanguageTexts().
    currentLanguageTexts().apply(file);
    parts_.show();
}

void LanguageController::showQtTexts() {
    // The code comes from the loaded texts and not from the file name, so the language file has to
    // be applied before this call.
    const QString language = uiText(UiText::LanguageCode);
    if (language == qtLanguage_)
        return;
    // Stored before the load is tried: a language without a Qt translation is not searched for
    // again until the code changes.
    qtLanguage_ = language;
    qtTranslator_.reset();  // takes itself off the application
    // Only a plain code names a file of Qt's translations folder.
    static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z]{2,4})?$"));
    // "de" and "pt_BR" match, while "english" does not. A code that fails the pattern gets the
    // system's locale and no translator.
    const bool plain = plainCode.match(language).hasMatch();
    // Dates and sizes in Qt's dialogs (the file dialog's list) follow the language too.
    QLocale::setDefault(plain ? QLocale(language) : QLocale::system());
    if (!plain)
        return;
    auto translator = std::make_unique<QTranslator>();
    // Without an installed translation Qt's texts stay English.
    if (!translator->load(QStringLiteral("qt_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // The application does not take ownership of a translator, so the member keeps it alive.
    // Moving the unique_ptr leaves the object at the address just installed.
    QCoreApplication::installTranslator(translator.get());
    qtTranslator_ = std::move(translator);
}

void LanguageController::showColumnTitles() {
    // "<table><field>_DisplayLabel" names the field object whose title it is.
    constexpr std::string_view kSuffix = "_DisplayLabel";
    for (const UiTextEntry& entry : kUiTexts) {
        if (entry.section != UiTextSection::DM_V2x || !entry.key.ends_with(kSuffix))
            continue;
        // With a table named "Sat", the key "SatName_DisplayLabel" gives the object "SatName" and
        // then the field "Name". The search goes on after a match because one table's name may
        // begin another's; findField yields null where the rest names no field.
        const std::string_view object = entry.key.substr(0, entry.key.size() - kSuffix.size());
        for (Table* table : parts_.dm->tables()) {
            const std::string& tableName = table->name();
            if (!object.starts_with(tableName))
                continue;
            if (Field* field = table->findField(std::string(object.substr(tableName.size()))))
                field->setLabel(currentLanguageTexts().text(entry.id));
        }
    }
    // setLabel changes only the field, so the models must announce new headers for columns 0 to
    // columnCount - 1. The grid's header also has its geometry recalculated, as the new titles may
    // need another size.
    for (const GridEntry& entry : parts_.grids) {
        emit entry.model->headerDataChanged(Qt::Horizontal, 0, entry.model->columnCount() - 1);
        entry.grid->titles()->updateGeometry();
    }
    for (const auto& model : parts_.listModels)
        emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
}

// Changes only the names shown for the codes; the codes themselves stay. The lists are renamed
// first, then the boxes and grids that show them are refreshed.
void LanguageController::showLookupNames() {
    TDM_V2x& dm = *parts_.dm;
    const std::array<std::tuple<Table*, int, UiText>, 17> names{{
        {&dm.AlarmMode, 0, UiText::AlarmModeOff},
        {&dm.AlarmMode, 1, UiText::AlarmModeOnce},
        {&dm.AlarmMode, 2, UiText::AlarmModeDaily},
        {&dm.AlarmMode, 3, UiText::AlarmModeWeekly},
        {&dm.AlarmType, 0, UiText::AlarmTypeView},
        {&dm.AlarmType, 1, UiText::AlarmTypeRecord},
        {&dm.SoundMode, 0, UiText::SoundStereo},
        {&dm.SoundMode, 1, UiText::SoundMono},
        {&dm.SoundMode, 2, UiText::SoundLeft},
        {&dm.SoundMode, 3, UiText::SoundRight},
        {&dm.ChMode, 0, UiText::ChannelTypeRadio},
        {&dm.ChMode, 1, UiText::ChannelTypeTv},
        {&dm.PositionerMode, 0, UiText::PositionerOff},
        {&dm.DiSEqC_10Mode, 0, UiText::Diseqc10Off},
        {&dm.DiSEqC_11Mode, 0, UiText::Diseqc11Off},
        {&dm.TypLNBMode, 0, UiText::LnbTypeSingle},
        {&dm.TypLNBMode, 1, UiText::LnbTypeUniversal},
    }};
    // The triple with AlarmMode, 2 and AlarmModeDaily, for example, gives code 2 of that list the
    // current text for daily.
    for (const auto& [list, code, id] : names)
        TDM_V2x::renameListEntry(*list, code, currentLanguageTexts().text(id));
    TDM_V2x::WeekdayNames weekdays;
    // Day 0 takes WeekdayName1 and day 2 the enumerator two places after it, so the weekday names
    // must stay consecutive and in order in UiText.
    for (std::size_t day = 0; day < weekdays.size(); ++day)
        weekdays[day] = currentLanguageTexts().text(
            static_cast<UiText>(static_cast<std::size_t>(UiText::WeekdayName1) + day));
    dm.setWeekdayNames(std::move(weekdays));
    // The boxes hold copies of the names and must be filled again after the renaming. A box
    // without a constant list returns at once.
    for (LookupComboBox* box : parts_.window.findChildren<LookupComboBox*>())
        box->reloadConstantList();
    for (const GridEntry& entry : parts_.grids)
        entry.grid->viewport()->update();
}

void LanguageController::rebuildMenu() {
    parts_.menu.clear();
    const auto entries = languageMenuEntries(parts_.paths.languageFolders(), parts_.curlng.text());
    for (const LanguageMenuEntry& entry : entries) {
        QAction* item = parts_.menu.addAction(menuText(entry.caption));
        item->setData(entry.fileName);
        item->setCheckable(true);
        item->setChecked(entry.current);
        if (entry.current) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        // The file name is captured by value because entries ends with this method. The window is
        // the context object, so the connection ends with the window or the action, whichever goes
        // first.
        QObject::connect(item, &QAction::triggered, &parts_.window,
                         [this, name = entry.fileName] { choose(name); });
    }
}

void LanguageController::choose(const QString& languageName) {
    // curlng must be set first, since apply() finds the file through its text. chosen() runs even
    // when the file could not be read.
    parts_.curlng.setText(languageName);
    apply();
    parts_.chosen();
}

}  // namespace mivora
