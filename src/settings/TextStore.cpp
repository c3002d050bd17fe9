/*
 * Holds small sets of named texts, each set tied to one section of a language file. A make
 * function fills a store with built-in texts, restore overwrites those the file gives, and text
 * looks one up by its bare name. The set of names is fixed at construction, so a key in the file
 * that matches no item is ignored. Restoring from several files in turn layers them: the last one
 * that gives a key wins, and nothing here goes back to the built-in texts.
 */
#include "settings/TextStore.h"

#include "database/Cp1251.h"
#include "settings/IniFile.h"
#include "settings/IniValues.h"

#include <QString>

#include <utility>

namespace mivora {

namespace {

TextStore::Item item(const char* name, const char* utf8Text) {
    // The literals are UTF-8 in the source but stored in Windows-1251, one byte a character. That
    // is why sizes and cuts can be counted in bytes.
    return {name, toCp1251(QString::fromUtf8(utf8Text))};
}

}  // namespace

TextStore::TextStore(std::string section, std::string keySuffix, std::vector<Item> builtInItems)
    : section_(std::move(section))
    , keySuffix_(std::move(keySuffix))
    , items_(std::move(builtInItems)) {}

std::string TextStore::keyOf(std::string_view name) const {
    return std::string(name) + keySuffix_;
}

const std::string& TextStore::text(std::string_view name) const {
    // The function returns a reference, so the text for an unknown name must outlive the call. The
    // references to items stay valid while the store lives in place, since items_ never grows; a
    // later restore changes the text behind them.
    static const std::string kNone;
    for (const Item& entry : items_) {
        if (entry.name == name) {
            return entry.text;
        }
    }
    return kNone;
}

void TextStore::restore(const IniFile& file) {
    for (Item& entry : items_) {
        // The lookup uses the full key, such as "SaveItem" + "_Caption", while text() takes
        // "SaveItem" alone. A key that is present with a blank value empties the text; one that is
        // absent leaves it.
        if (const auto value = file.value(section_, keyOf(entry.name))) {
            // Trimming comes before the cut, so blanks around the value do not use up the limit.
            // Built-in texts are not trimmed: " Позиция" keeps its leading blank until a file
            // replaces it.
            entry.text = ini::trimmed(*value);
            // A caption of a hundred kilobytes takes gigabytes to lay out.
            if (entry.text.size() > kLongestText) {
                entry.text.resize(kLongestText);
            }
        }
    }
}

// The names are half of the keys in the language files, so renaming one cuts it off from the texts
// those files give.
TextStore makeCaptionStore() {
    return TextStore("TfrmMain", "_Caption",
                     {
                         item("TBXItem1", "Открыть"),
                         item("SaveAsItem", "Сохранить как..."),
                         item("SaveItem", "Сохранить"),
                         item("TBXSubmenuItem3", "Записать на флешку"),
                         item("TBXSubmenuItem1", "Вид"),
                         item("FilterItem", "Фильтр"),
                         item("TBXItem3", "По умолчанию"),
                         item("TBXVisibilityToggleItem1", "LNB"),
                         item("TBXVisibilityToggleItem2", "Транспондеры:"),
                         item("TBXVisibilityToggleItem3", "Спутники:"),
                         item("TabSheet1", "ТВ"),
                         item("TabSheet2", "Радио"),
                         item("TabSheet3", "ТВ Каналы"),
                         item("TabSheet4", "Радио Каналы"),
                         item("TabSheet5", "Таймеры событий"),
                         item("TabSheet6", "Фавориты"),
                         item("TBXDockablePanel1", "LNB:"),
                         item("TBXDockablePanel2", "Transponders:"),
                         item("TBXDockablePanel3", "Дни недели"),
                         item("TBXDockablePanel4", "Satellite:"),
                         item("TBXLabelItem10", " Позиция"),
                         item("TBXLabelItem8", " Typ LNB "),
                         item("TBXLabelItem9", "Positioner "),
                         item("TBXLabelItem11", " Позиция"),
                         item("TBXLabelItem1", " Позиция канала"),
                         item("TBXLabelItem5", "Sound Mode "),
                         item("TBXLabelItem6", "Typ Ch "),
                         item("TBXLabelItem2", " Позиция канала"),
                         item("TBXLabelItem3", "Sound Mode "),
                         item("TBXLabelItem4", "Typ Ch "),
                         item("TBXLabelItem7", " LNB "),
                         item("DBCheckBoxEh_1", "Пон."),
                         item("DBCheckBoxEh_2", "Втр."),
                         item("DBCheckBoxEh_3", "Срд."),
                         item("DBCheckBoxEh_4", "Чтв."),
                         item("DBCheckBoxEh_5", "Пят."),
                         item("DBCheckBoxEh_6", "Суб."),
                         item("DBCheckBoxEh_7", "Вск."),
                         item("RestoreBackupItem", "Восстановить из копии..."),
                     });
}

TextStore makeLabelStore() {
    return TextStore("DM_V2x", "_DisplayLabel",
                     {
                         item("AlarmTablealarmModeName", "Режим"),
                         item("AlarmTableSTime", "Время начала"),
                         item("AlarmTableSDate", "Дата начала"),
                         item("AlarmTableLongTime", "Длит."),
                         item("AlarmTableETime", "Время конца"),
                         item("AlarmTablealarmDaysName", "Дни недели"),
                         item("AlarmTableSvcName", "Канал"),
                         item("AlarmTablealarmType", "Тип"),
                     });
}

// With an empty suffix, the key is the name itself: "AlarmMode1" is looked up as "AlarmMode1".
TextStore makeConstantStore() {
    return TextStore("Constants", "",
                     {
                         item("AlarmMode1", "Один раз"),
                         item("AlarmMode2", "Ежедневно"),
                         item("AlarmMode3", "Еженедельно"),
                         item("AlarmType1", "Просмотр"),
                         item("AlarmType2", "Запись"),
                     });
}

// The store keeps %1, %2 and %3 as plain characters; whoever shows the text has to fill them in. A
// replacement text needs the same numbers, though their order may differ.
TextStore makeRecoveryTextStore() {
    // Messages of the program are English unless a language file says otherwise.
    return TextStore("Recovery", "",
                     {
                         item("RecoverQuestion", "Recover unsaved changes to %1 from %2?"),
                         item("RecoverButton", "Recover"),
                         item("DiscardButton", "Discard"),
                         item("LaterButton", "Later"),
                         item("RestoreBackupTitle", "Backups of %1"),
                         item("BackupDate", "Date"),
                         item("BackupSize", "Size"),
                         item("BackupSatellites", "Satellites"),
                         item("BackupTransponders", "Transponders"),
                         item("BackupChannels", "Channels"),
                         item("BackupUnreadable", "cannot be read"),
                         item("NoBackups", "No backups of %1 are kept."),
                         item("NoFileOpen", "Open a file first: backups are listed by its name."),
                         item("BackupFailed",
                              "No backup of %1 could be written to %2 (%3), so the file was "
                              "not replaced."),
                     });
}

}  // namespace mivora
