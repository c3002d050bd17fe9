#include "settings/TextStore.h"

#include "database/Cp1251.h"
#include "settings/IniFile.h"
#include "settings/IniValues.h"

#include <QString>

#include <utility>

namespace mivora {

namespace {

TextStore::Item item(const char* name, const char* utf8Text) {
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
        if (const auto value = file.value(section_, keyOf(entry.name))) {
            entry.text = ini::trimmed(*value);
        }
    }
}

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
                         item("UndoItem", "Undo"),
                         item("RedoItem", "Redo"),
                         item("HistoryToggleItem", "History"),
                         item("HistoryPanel", "History"),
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

TextStore makeHistoryStore() {
    return TextStore("Constants", "",
                     {
                         item("UndoHint", "Undo %1"),
                         item("RedoHint", "Redo %1"),
                         item("UndoNothing", "Nothing to undo"),
                         item("RedoNothing", "Nothing to redo"),
                         item("ModifiedMark", "Modified"),
                         item("HistoryOpened", "Opened file"),
                         item("HistorySaved", "%1 (saved)"),
                         item("StepAddSatellite", "Add satellite %1"),
                         item("StepAddTransponder", "Add transponder %1"),
                         item("StepAddChannel", "Add channel %1"),
                         item("StepClearLnb", "Clear LNB of satellite %1"),
                         item("StepDeleteChannel", "Delete channel %1"),
                         item("StepDeleteTransponder", "Delete transponder %1"),
                         item("StepDeleteSatellite", "Delete satellite %1"),
                         item("StepDeleteSatelliteChannels", "Delete channels of satellite %1"),
                         item("StepDeleteTransponderChannels", "Delete channels of transponder %1"),
                         item("StepAddFavourite", "Add %1 to favourite group %2"),
                         item("StepDeleteFavourite", "Delete favourite %1"),
                         item("StepFavouriteUp", "Move favourite %1 up"),
                         item("StepFavouriteDown", "Move favourite %1 down"),
                         item("StepMoveFavourite", "Move favourite %1"),
                         item("StepMoveGroup", "Move favourite group %1"),
                         item("StepMove", "Move %1 to position %2"),
                         item("StepRenumberChannels", "Renumber channels"),
                         item("StepRenumberFavourites", "Renumber favourites"),
                         item("StepRebuildFavourites", "Rebuild favourite groups"),
                         item("StepAddTimer", "Add timer %1"),
                         item("StepSwitchTimerOff", "Switch timer %1 off"),
                         item("StepSetWeekday", "Set weekdays of timer %1"),
                         item("StepDeleteTimer", "Delete timer %1"),
                         item("StepEdit", "Edit %2 of %1"),
                         item("StepAddRecord", "Add %1"),
                         item("StepDeleteRecord", "Delete %1"),
                         item("StepMoveRecord", "Move %1"),
                         item("NoticeDeleted", "Deleted %1. Ctrl+Z brings them back."),
                         item("NoticeDeletedWith", "Deleted %1 with %2. Ctrl+Z brings them back."),
                         item("NoticeAnd", "and"),
                         item("KindSatellite", "satellite %1"),
                         item("KindTransponder", "transponder %1"),
                         item("KindChannel", "channel %1"),
                         item("KindFavourite", "favourite %1"),
                         item("KindTimer", "timer %1"),
                         item("CountSatellites", "%1 satellites"),
                         item("CountSatellite", "1 satellite"),
                         item("CountTransponders", "%1 transponders"),
                         item("CountTransponder", "1 transponder"),
                         item("CountChannels", "%1 channels"),
                         item("CountChannel", "1 channel"),
                         item("CountFavourites", "%1 favourites"),
                         item("CountFavourite", "1 favourite"),
                         item("CountTimers", "%1 timers"),
                         item("CountTimer", "1 timer"),
                     });
}

}  // namespace mivora
