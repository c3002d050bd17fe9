/*
 * Builds one compile-time table of the program's texts out of two macro lists, its own and the
 * file layer's MIVORA_FDU_TEXTS. The same lists are expanded three times with different row
 * macros: into the UiText enumerators, into the count of entries and into kUiTexts. Because the
 * order is the same each time, the numeric value of a UiText is the index of its entry, and
 * lookups need no search. A caller goes from a UiText, or from an FduText through uiTextOf(), to
 * its entry with uiTextEntry(), and gets the section's written name from sectionName().
 */
#pragma once

#include "fdu/FduMessage.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace mivora {

// Every text the program shows, one line each: its name in the code, the section of the
// language file, the key there and the built-in English text. Adding a text is adding a
// line here and its key to every file of Language/.
//
// Key forms: "TfrmMain" holds "<control>_Caption" and "<control>_Hint" (a text several
// controls show is keyed by the first of them); "DM_V2x" holds "<table><field>_DisplayLabel"
// (column titles); "Constants" holds the lookup-list names ("<list><code>", the timer names
// as the settings format fixes them) and the messages. Placeholders are %1, %2 (QString::arg).
// Counted texts ("Moved %n channels") have three forms, keyed "<key>_one", "<key>_few" and
// "<key>_many"; %n is the count. English gives "few" the "many" text; countedText() in
// settings/Language.h picks the form a count takes in the current language.
// clang-format off
#define MIVORA_COUNTED_TEXT(TEXT, id, section, key, one, many) \
    TEXT(id, section, key "_one", one) \
    TEXT(id##Few, section, key "_few", many) \
    TEXT(id##Many, section, key "_many", many)

// The parameter TEXT is the name of a macro taking (id, section, key, english), and each line
// calls it once, so whoever expands the list decides what a line turns into. The section is a bare
// word because it is placed after UiTextSection:: and must be one of that enum's names. Notes
// between the lines have to be block comments: the backslashes join everything into one logical
// line, and a // would swallow the rest of the list. Every line but the last needs its backslash.
#define MIVORA_UI_TEXTS(TEXT) \
    /* the main toolbar */ \
    TEXT(OpenItem,              TfrmMain, "TBXItem1_Caption",            "Open") \
    TEXT(OpenHint,              TfrmMain, "TBXItem1_Hint",               "Open a channel database") \
    TEXT(SaveAsItem,            TfrmMain, "SaveAsItem_Caption",          "Save as...") \
    TEXT(SaveAsHint,            TfrmMain, "SaveAsItem_Hint",             "Save the channel database under another name") \
    TEXT(SaveItem,              TfrmMain, "SaveItem_Caption",            "Save") \
    TEXT(SaveHint,              TfrmMain, "SaveItem_Hint",               "Save the channel database") \
    TEXT(FlashItem,             TfrmMain, "TBXSubmenuItem3_Caption",     "Write to flash drive") \
    TEXT(FlashHint,             TfrmMain, "TBXSubmenuItem3_Hint",        "Write a dated copy to a removable drive") \
    TEXT(NoRemovableDrive,      TfrmMain, "NoDriveItem_Caption",         "No removable drive found") \
    TEXT(ViewItem,              TfrmMain, "TBXSubmenuItem1_Caption",     "View") \
    TEXT(ViewHint,              TfrmMain, "TBXSubmenuItem1_Hint",        "Panels and language") \
    TEXT(FilterItem,            TfrmMain, "FilterItem_Caption",          "Filter") \
    TEXT(FilterHint,            TfrmMain, "FilterItem_Hint",             "Show only the selected satellite's or transponder's entries") \
    TEXT(DefaultLayoutItem,     TfrmMain, "TBXItem3_Caption",            "Default layout") \
    TEXT(LanguageItem,          TfrmMain, "LanguageItem_Caption",        "Language") \
    TEXT(AboutItem,             TfrmMain, "TBXItem9_Caption",            "?") \
    TEXT(ExportItem,            TfrmMain, "ExportItem_Caption",          "Export...") \
    TEXT(ExportHint,            TfrmMain, "ExportItem_Hint",             "Write the page shown as a CSV file") \
    TEXT(PrintItem,             TfrmMain, "PrintItem_Caption",           "Print...") \
    TEXT(PrintHint,             TfrmMain, "PrintItem_Hint",              "Print the page shown or write it as PDF") \
    TEXT(CompareMenu,           TfrmMain, "CompareSubmenuItem_Caption",  "Compare") \
    TEXT(CompareHint,           TfrmMain, "CompareSubmenuItem_Hint",     "Compare with another file, or take its order") \
    TEXT(CompareItem,           TfrmMain, "CompareItem_Caption",         "Compare with...") \
    TEXT(CompareSavedItem,      TfrmMain, "CompareSavedItem_Caption",    "Compare with saved") \
    TEXT(ApplyOrderItem,        TfrmMain, "ApplyOrderItem_Caption",      "Apply order from...") \
    TEXT(AboutHint,             TfrmMain, "TBXItem9_Hint",               "About Mivora") \
    TEXT(MainToolbar,           TfrmMain, "TBXToolbar1_Caption",         "Main toolbar") \
    TEXT(RestoreBackupItem,     TfrmMain, "RestoreBackupItem_Caption",   "Restore backup...") \
    TEXT(RestoreBackupHint,     TfrmMain, "RestoreBackupItem_Hint",      "Open a backup of this file, kept before a save replaced it") \
    TEXT(QuitItem,              TfrmMain, "QuitItem_Caption",            "Quit") \
    TEXT(QuitHint,              TfrmMain, "QuitItem_Hint",               "Close the window and end Mivora") \
    TEXT(LnbToggle,             TfrmMain, "TBXVisibilityToggleItem1_Caption", "LNB") \
    TEXT(TransponderToggle,     TfrmMain, "TBXVisibilityToggleItem2_Caption", "Transponders") \
    TEXT(SatelliteToggle,       TfrmMain, "TBXVisibilityToggleItem3_Caption", "Satellites") \
    /* pages and panels */ \
    TEXT(FavouritesTvPage,      TfrmMain, "TabSheet1_Caption",           "TV") \
    TEXT(FavouritesRadioPage,   TfrmMain, "TabSheet2_Caption",           "Radio") \
    TEXT(TvPage,                TfrmMain, "TabSheet3_Caption",           "TV channels") \
    TEXT(RadioPage,             TfrmMain, "TabSheet4_Caption",           "Radio channels") \
    TEXT(TimerPage,             TfrmMain, "TabSheet5_Caption",           "Event timers") \
    TEXT(FavouritesPage,        TfrmMain, "TabSheet6_Caption",           "Favourites") \
    TEXT(LnbPanel,              TfrmMain, "TBXDockablePanel1_Caption",   "LNB:") \
    TEXT(TransponderPanel,      TfrmMain, "TBXDockablePanel2_Caption",   "Transponders:") \
    TEXT(WeekdayPanel,          TfrmMain, "TBXDockablePanel3_Caption",   "Weekdays") \
    TEXT(SatellitePanel,        TfrmMain, "TBXDockablePanel4_Caption",   "Satellite:") \
    /* panel toolbars */ \
    TEXT(SatellitePosition,     TfrmMain, "TBXLabelItem10_Caption",      "Position") \
    TEXT(LnbType,               TfrmMain, "TBXLabelItem8_Caption",       "LNB type") \
    TEXT(Positioner,            TfrmMain, "TBXLabelItem9_Caption",       "Positioner") \
    TEXT(TransponderPosition,   TfrmMain, "TBXLabelItem11_Caption",      "Position") \
    TEXT(TvChannelPosition,     TfrmMain, "TBXLabelItem1_Caption",       "Channel position") \
    TEXT(TvSoundMode,           TfrmMain, "TBXLabelItem5_Caption",       "Sound mode") \
    TEXT(TvChannelType,         TfrmMain, "TBXLabelItem6_Caption",       "Channel type") \
    TEXT(RadioChannelPosition,  TfrmMain, "TBXLabelItem2_Caption",       "Channel position") \
    TEXT(RadioSoundMode,        TfrmMain, "TBXLabelItem3_Caption",       "Sound mode") \
    TEXT(RadioChannelType,      TfrmMain, "TBXLabelItem4_Caption",       "Channel type") \
    TEXT(SatelliteLnb,          TfrmMain, "TBXLabelItem7_Caption",       "LNB") \
    TEXT(ClearLnbItem,          TfrmMain, "TBXItem18_Caption",           "Clear LNB") \
    TEXT(ClearLnbHint,          TfrmMain, "TBXItem18_Hint",              "Take the LNB off the satellite") \
    TEXT(Ac3Box,                TfrmMain, "TvIsAc3Box_Caption",          "AC3") \
    TEXT(SkipBox,               TfrmMain, "TvIsSkipBox_Caption",         "Skip") \
    TEXT(CasBox,                TfrmMain, "TvIsCasBox_Caption",          "CAS") \
    TEXT(LockBox,               TfrmMain, "TvIsLockBox_Caption",         "Lock") \
    TEXT(UpItem,                TfrmMain, "UPItem_Caption",              "Up") \
    TEXT(UpHint,                TfrmMain, "UPItem_Hint",                 "Move the favourite up") \
    TEXT(DownItem,              TfrmMain, "DownItem_Caption",            "Down") \
    TEXT(DownHint,              TfrmMain, "DownItem_Hint",               "Move the favourite down") \
    TEXT(Monday,                TfrmMain, "DBCheckBoxEh_1_Caption",      "Mon.") \
    TEXT(Tuesday,               TfrmMain, "DBCheckBoxEh_2_Caption",      "Tue.") \
    TEXT(Wednesday,             TfrmMain, "DBCheckBoxEh_3_Caption",      "Wed.") \
    TEXT(Thursday,              TfrmMain, "DBCheckBoxEh_4_Caption",      "Thu.") \
    TEXT(Friday,                TfrmMain, "DBCheckBoxEh_5_Caption",      "Fri.") \
    TEXT(Saturday,              TfrmMain, "DBCheckBoxEh_6_Caption",      "Sat.") \
    TEXT(Sunday,                TfrmMain, "DBCheckBoxEh_7_Caption",      "Sun.") \
    /* the status bar and the tray */ \
    TEXT(StatusSatellite,       TfrmMain, "TBXStatusBar1Panel0_Caption", "Sat:") \
    TEXT(StatusTransponder,     TfrmMain, "TBXStatusBar1Panel2_Caption", "Tp:") \
    TEXT(StatusChannel,         TfrmMain, "TBXStatusBar1Panel4_Caption", "Ch:") \
    TEXT(TrayRestoreItem,       TfrmMain, "TBXItem8_Caption",            "Open") \
    TEXT(TrayCloseItem,         TfrmMain, "TBXItem10_Caption",           "Close") \
    TEXT(TrayHint,              TfrmMain, "TrayIcon1_Hint",              "Channel Editor for Ornivex V2X") \
    TEXT(TrayNotice,            TfrmMain, "TrayNotice_Caption",          "(c) 2025 The Mivora developers") \
    /* context menus */ \
    TEXT(AddSatelliteItem,      TfrmMain, "TBXItem16_Caption",           "Add satellite") \
    TEXT(AddTransponderItem,    TfrmMain, "TBXItem7_Caption",            "Add transponder") \
    TEXT(DeleteSatelliteItem,   TfrmMain, "TBXItem17_Caption",           "Delete satellite") \
    TEXT(DeleteChannelsItem,    TfrmMain, "TBXItem4_Caption",            "Delete channels") \
    TEXT(AddChannelItem,        TfrmMain, "TBXItem12_Caption",           "Add channel") \
    TEXT(DeleteTransponderItem, TfrmMain, "TBXItem5_Caption",            "Delete transponder") \
    TEXT(AddToGroupItem,        TfrmMain, "TBXSubmenuItem2_Caption",     "Add to favourite group") \
    TEXT(DeleteChannelItem,     TfrmMain, "TBXItem2_Caption",            "Delete channel") \
    TEXT(DeleteFavouriteItem,   TfrmMain, "TBXItem6_Caption",            "Delete favourite") \
    TEXT(AddTimerItem,          TfrmMain, "TBXItem20_Caption",           "Add timer") \
    TEXT(MoveTopItem,           TfrmMain, "MoveTopItem_Caption",         "Move to top") \
    TEXT(MoveBottomItem,        TfrmMain, "MoveBottomItem_Caption",      "Move to bottom") \
    TEXT(MovePositionItem,      TfrmMain, "MovePositionItem_Caption",    "Move to position...") \
    TEXT(RemoveFromGroupItem,   TfrmMain, "RemoveGroupSubmenu_Caption",  "Remove from favourite group") \
    TEXT(FlagsSubmenu,          TfrmMain, "FlagsSubmenu_Caption",        "Skip, Lock, CAS") \
    TEXT(SetSkipItem,           TfrmMain, "SetSkipItem_Caption",         "Set Skip") \
    TEXT(ClearSkipItem,         TfrmMain, "ClearSkipItem_Caption",       "Clear Skip") \
    TEXT(SetLockItem,           TfrmMain, "SetLockItem_Caption",         "Set Lock") \
    TEXT(ClearLockItem,         TfrmMain, "ClearLockItem_Caption",       "Clear Lock") \
    TEXT(SetCasItem,            TfrmMain, "SetCasItem_Caption",          "Set CAS") \
    TEXT(ClearCasItem,          TfrmMain, "ClearCasItem_Caption",        "Clear CAS") \
    TEXT(SearchPlaceholder,     TfrmMain, "SearchEdit_Hint",             "Search: a name, or N, SID or frequency") \
    TEXT(DeleteTimerItem,       TfrmMain, "TBXItem21_Caption",           "Delete timer") \
    /* column titles */ \
    TEXT(SatelliteNTitle,       DM_V2x, "SatelliteTableN_DisplayLabel",        "N") \
    TEXT(SatelliteNameTitle,    DM_V2x, "SatelliteTableName_DisplayLabel",     "Name") \
    TEXT(SatelliteUsalsTitle,   DM_V2x, "SatelliteTableUSALS_DisplayLabel",    "USALS") \
    TEXT(LnbNTitle,             DM_V2x, "LnbTableN_DisplayLabel",              "N") \
    TEXT(LnbFreqTitle,          DM_V2x, "LnbTableFreq_DisplayLabel",           "Freq\\Single") \
    TEXT(LnbLowFreqTitle,       DM_V2x, "LnbTableLowFreq_DisplayLabel",        "LowFreq\\Universal") \
    TEXT(LnbHighFreqTitle,      DM_V2x, "LnbTableHighFreq_DisplayLabel",       "HighFreq\\Universal") \
    TEXT(LnbDiseqc10Title,      DM_V2x, "LnbTableDiseqc10Name_DisplayLabel",   "DiSEqC 1.0") \
    TEXT(LnbDiseqc11Title,      DM_V2x, "LnbTableDiseqc11Name_DisplayLabel",   "DiSEqC 1.1") \
    TEXT(LnbPowerTitle,         DM_V2x, "LnbTableLnbPower_DisplayLabel",       "Power") \
    TEXT(LnbV12Title,           DM_V2x, "LnbTableV12_DisplayLabel",            "12 V") \
    TEXT(LnbKh22Title,          DM_V2x, "LnbTableKh22_DisplayLabel",           "22 kHz") \
    TEXT(LnbUsedTitle,          DM_V2x, "LnbTableUsed_DisplayLabel",           "Used") \
    TEXT(TpNTitle,              DM_V2x, "TrTableN_DisplayLabel",               "N") \
    TEXT(TpNetNameTitle,        DM_V2x, "TrTableNetName_DisplayLabel",         "Network") \
    TEXT(TpFreqTitle,           DM_V2x, "TrTableFreq_DisplayLabel",            "Freq") \
    TEXT(TpSrTitle,             DM_V2x, "TrTableSr_DisplayLabel",              "SR") \
    TEXT(TpTsIdTitle,           DM_V2x, "TrTableTsId_DisplayLabel",            "TSID") \
    TEXT(TpPolarTitle,          DM_V2x, "TrTablePolar_Lookup_DisplayLabel",    "Polar") \
    TEXT(TpSatNameTitle,        DM_V2x, "TrTableSatName_DisplayLabel",         "Satellite") \
    TEXT(ServiceNTitle,         DM_V2x, "ServiceTableN_DisplayLabel",          "N") \
    TEXT(ServiceNameTitle,      DM_V2x, "ServiceTableName_DisplayLabel",       "Name") \
    TEXT(ServiceSvcIdTitle,     DM_V2x, "ServiceTableSvcId_DisplayLabel",      "SID") \
    TEXT(ServicePmtPidTitle,    DM_V2x, "ServiceTablePmtPid_DisplayLabel",     "PMT PID") \
    TEXT(ServicePcrPidTitle,    DM_V2x, "ServiceTablePcrPid_DisplayLabel",     "PCR PID") \
    TEXT(ServiceVideoPidTitle,  DM_V2x, "ServiceTableVideoPid_DisplayLabel",   "Video PID") \
    TEXT(ServiceAudioPidTitle,  DM_V2x, "ServiceTableAudioPid_DisplayLabel",   "Audio PID") \
    TEXT(ServiceSatNameTitle,   DM_V2x, "ServiceTableSatName_DisplayLabel",    "Satellite") \
    TEXT(ServiceTpNameTitle,    DM_V2x, "ServiceTableTpName_DisplayLabel",     "Transponder") \
    TEXT(ServiceCaSystemTitle,  DM_V2x, "ServiceTableCaSystem_DisplayLabel",   "CAS") \
    TEXT(ServiceTypChTitle,     DM_V2x, "ServiceTableTypCh_DisplayLabel",      "Type") \
    TEXT(GroupNTitle,           DM_V2x, "GroupFavTableN_DisplayLabel",         "N") \
    TEXT(GroupNameTitle,        DM_V2x, "GroupFavTableName_DisplayLabel",      "Group") \
    TEXT(FavouriteNTitle,       DM_V2x, "FavTableN_DisplayLabel",              "N") \
    TEXT(FavouriteNameTitle,    DM_V2x, "FavTableSeviceName_DisplayLabel",     "Channel") \
    TEXT(FavouriteSatNameTitle, DM_V2x, "FavTableSatName_DisplayLabel",        "Satellite") \
    TEXT(TimerModeTitle,        DM_V2x, "AlarmTablealarmModeName_DisplayLabel", "Mode") \
    TEXT(TimerStartTimeTitle,   DM_V2x, "AlarmTableSTime_DisplayLabel",        "Start time") \
    TEXT(TimerStartDateTitle,   DM_V2x, "AlarmTableSDate_DisplayLabel",        "Start date") \
    TEXT(TimerDurationTitle,    DM_V2x, "AlarmTableLongTime_DisplayLabel",     "Duration") \
    TEXT(TimerEndTimeTitle,     DM_V2x, "AlarmTableETime_DisplayLabel",        "End time") \
    TEXT(TimerDaysTitle,        DM_V2x, "AlarmTablealarmDaysName_DisplayLabel", "Weekdays") \
    TEXT(TimerChannelTitle,     DM_V2x, "AlarmTableSvcName_DisplayLabel",      "Channel") \
    TEXT(TimerTypeTitle,        DM_V2x, "AlarmTablealarmType_DisplayLabel",    "Type") \
    /* lookup lists */ \
    TEXT(AlarmModeOff,          Constants, "AlarmMode0",      "Off") \
    TEXT(AlarmModeOnce,         Constants, "AlarmMode1",      "Once") \
    TEXT(AlarmModeDaily,        Constants, "AlarmMode2",      "Daily") \
    TEXT(AlarmModeWeekly,       Constants, "AlarmMode3",      "Weekly") \
    TEXT(AlarmTypeView,         Constants, "AlarmType1",      "View") \
    TEXT(AlarmTypeRecord,       Constants, "AlarmType2",      "Record") \
    TEXT(SoundStereo,           Constants, "SoundMode0",      "Stereo") \
    TEXT(SoundMono,             Constants, "SoundMode1",      "Mono") \
    TEXT(SoundLeft,             Constants, "SoundMode2",      "Left") \
    TEXT(SoundRight,            Constants, "SoundMode3",      "Right") \
    TEXT(ChannelTypeRadio,      Constants, "ChMode0",         "Radio") \
    TEXT(ChannelTypeTv,         Constants, "ChMode1",         "TV") \
    TEXT(PositionerOff,         Constants, "PositionerMode0", "Off") \
    TEXT(Diseqc10Off,           Constants, "DiSEqC_10Mode0",  "Off") \
    TEXT(Diseqc11Off,           Constants, "DiSEqC_11Mode0",  "Off") \
    TEXT(LnbTypeSingle,         Constants, "TypLNBMode0",     "Single") \
    TEXT(LnbTypeUniversal,      Constants, "TypLNBMode1",     "Universal") \
    TEXT(WeekdayName1,          Constants, "WeekdayName1",    "Mo.") \
    TEXT(WeekdayName2,          Constants, "WeekdayName2",    "Tu.") \
    TEXT(WeekdayName3,          Constants, "WeekdayName3",    "We.") \
    TEXT(WeekdayName4,          Constants, "WeekdayName4",    "Th.") \
    TEXT(WeekdayName5,          Constants, "WeekdayName5",    "Fr.") \
    TEXT(WeekdayName6,          Constants, "WeekdayName6",    "Sa.") \
    TEXT(WeekdayName7,          Constants, "WeekdayName7",    "Su.") \
    /* messages */ \
    TEXT(UnsavedQuestion,       Constants, "UnsavedQuestion", "The channel list has unsaved changes. Save them?") \
    TEXT(FileNotRead,           Constants, "FileNotRead",     "The file could not be read.") \
    TEXT(FindingsPreface,       Constants, "LoadFindings",    "Some parts of the file could not be read and were skipped or repaired. Saving writes the channel list without them:") \
    TEXT(FileSavedIn,           Constants, "FileSavedIn",     "File is saved in %1") \
    TEXT(TimeHint,              Constants, "TimeHint",        "Enter a time from 0:00 to 23:59") \
    TEXT(DateHint,              Constants, "DateHint",        "Enter a date as dd/mm/yy, for example 31/12/26") \
    TEXT(DeleteRecordQuestion,  Constants, "DeleteRecordQuestion", "Delete record?") \
    TEXT(SearchCount,           Constants, "SearchCount",     "%1 of %2") \
    MIVORA_COUNTED_TEXT(TEXT, AddedToGroup,    Constants, "AddedToGroup", "Added %n channel to %1", "Added %n channels to %1") \
    MIVORA_COUNTED_TEXT(TEXT, RemovedFromGroup, Constants, "RemovedFromGroup", "Removed %n channel from %1", "Removed %n channels from %1") \
    MIVORA_COUNTED_TEXT(TEXT, MovedToPosition, Constants, "MovedToPosition", "Moved %n channel to position %1", "Moved %n channels to position %1") \
    MIVORA_COUNTED_TEXT(TEXT, MovedChannels,   Constants, "MovedChannels", "Moved %n channel", "Moved %n channels") \
    MIVORA_COUNTED_TEXT(TEXT, MovedFavourites, Constants, "MovedFavourites", "Moved %n favourite", "Moved %n favourites") \
    MIVORA_COUNTED_TEXT(TEXT, DeletedChannels, Constants, "DeletedChannels", "Deleted %n channel", "Deleted %n channels") \
    MIVORA_COUNTED_TEXT(TEXT, DeletedTransponders, Constants, "DeletedTransponders", "Deleted %n transponder", "Deleted %n transponders") \
    MIVORA_COUNTED_TEXT(TEXT, DeletedFavourites, Constants, "DeletedFavourites", "Deleted %n favourite", "Deleted %n favourites") \
    MIVORA_COUNTED_TEXT(TEXT, FlagSet,         Constants, "FlagSet", "%1 set on %n channel", "%1 set on %n channels") \
    MIVORA_COUNTED_TEXT(TEXT, FlagCleared,     Constants, "FlagCleared", "%1 cleared on %n channel", "%1 cleared on %n channels") \
    /* what a save, an export, an undo or a redo did, in the status bar */ \
    TEXT(SavedFile,             Constants, "SavedFile",       "Saved %1") \
    MIVORA_COUNTED_TEXT(TEXT, ExportedChannels, Constants, "ExportedChannels", "Exported %n channel to %1", "Exported %n channels to %1") \
    MIVORA_COUNTED_TEXT(TEXT, ExportedFavourites, Constants, "ExportedFavourites", "Exported %n favourite to %1", "Exported %n favourites to %1") \
    MIVORA_COUNTED_TEXT(TEXT, ExportedTimers, Constants, "ExportedTimers", "Exported %n timer to %1", "Exported %n timers to %1") \
    TEXT(UndidStep,             Constants, "UndidStep",       "Undid %1") \
    TEXT(RedidStep,             Constants, "RedidStep",       "Redid %1") \
    MIVORA_COUNTED_TEXT(TEXT, UndidSteps, Constants, "UndidSteps", "Undid %n step", "Undid %n steps") \
    MIVORA_COUNTED_TEXT(TEXT, RedidSteps, Constants, "RedidSteps", "Redid %n step", "Redid %n steps") \
    TEXT(StepNotReplayed,       Constants, "StepNotReplayed", "Could not undo or redo \"%1\": the database no longer holds what this step changed. Nothing of the step was applied.") \
    TEXT(StepRestoreBackup,     Constants, "StepRestoreBackup", "Restore backup of %1") \
    TEXT(BackupShownHint,       Constants, "BackupShownHint", "Showing the backup of %1: Save puts it in place of the file, Ctrl+Z takes it back") \
    TEXT(BackupShownTitle,      Constants, "BackupShownTitle", "(contents of a backup, not saved yet)") \
    TEXT(BackupShownMark,       Constants, "BackupShownMark", "Backup, not saved") \
    /* shaping a list: sort, keep order, replace in names, keyboard moves, adding to groups */ \
    TEXT(KeepOrderItem, TfrmMain, "KeepOrderItem_Caption", "Keep this order") \
    TEXT(SortChannelsItem, TfrmMain, "SortChannelsItem_Caption", "Sort channels...") \
    TEXT(SortFavouritesItem, TfrmMain, "SortFavouritesItem_Caption", "Sort favourites...") \
    TEXT(ReplaceNamesItem, TfrmMain, "ReplaceNamesItem_Caption", "Replace in names...") \
    TEXT(AddChannelsItem, TfrmMain, "AddChannelsItem_Caption", "Add channels...") \
    TEXT(UnstorableHint, Constants, "UnstorableHint", "%1 cannot be stored in the file; it becomes %2") \
    TEXT(NameLengthHint, Constants, "NameLengthHint", "The file keeps at most %1 characters of this name") \
    TEXT(KeptOrder, Constants, "KeptOrder", "The order shown is now the order of the list") \
    TEXT(PickChannelsTitle, Constants, "PickChannelsTitle", "Add channels to %1") \
    TEXT(PickChannelsNone, Constants, "PickChannelsNone", "Every channel of this list is in %1 already.") \
    TEXT(ButtonAdd, Constants, "ButtonAdd", "Add") \
    TEXT(DropOnGroupRefused, Constants, "DropOnGroupRefused", "Drop channels on a favourite group, or into its list") \
    TEXT(SortTitle, Constants, "SortTitle", "Sort channels") \
    TEXT(SortFavouritesTitle, Constants, "SortFavouritesTitle", "Sort the favourites of %1") \
    TEXT(SortByLabel, Constants, "SortByLabel", "Sort by") \
    TEXT(SortThenByLabel, Constants, "SortThenByLabel", "then by") \
    TEXT(SortDescending, Constants, "SortDescending", "descending") \
    TEXT(SortKeyNone, Constants, "SortKeyNone", "(nothing)") \
    TEXT(SortKeyName, Constants, "SortKeyName", "Name") \
    TEXT(SortKeySatellite, Constants, "SortKeySatellite", "Satellite position, east to west") \
    TEXT(SortKeySatelliteList, Constants, "SortKeySatelliteList", "Satellite, in the order of the satellite list") \
    TEXT(SortKeyFrequency, Constants, "SortKeyFrequency", "Frequency, then polarisation") \
    TEXT(SortKeySid, Constants, "SortKeySid", "SID") \
    TEXT(SortKeyNumber, Constants, "SortKeyNumber", "Current number") \
    TEXT(SortKeyFreeToAir, Constants, "SortKeyFreeToAir", "Free-to-air first") \
    TEXT(SortKeyGroup, Constants, "SortKeyGroup", "Members of %1 first") \
    TEXT(SortKeyNetwork, Constants, "SortKeyNetwork", "Network name") \
    TEXT(SortScopeLabel, Constants, "SortScopeLabel", "Rows:") \
    TEXT(SortScopeAll, Constants, "SortScopeAll", "The whole list") \
    TEXT(SortScopeSelection, Constants, "SortScopeSelection", "The selected rows, in the places they hold") \
    TEXT(SortScopeShown, Constants, "SortScopeShown", "The rows shown, in the places they hold") \
    TEXT(ButtonSort, Constants, "ButtonSort", "Sort") \
    MIVORA_COUNTED_TEXT(TEXT, SortedReport, Constants, "SortedReport", "Sorted: %n row changed place", "Sorted: %n rows changed place") \
    TEXT(SortUnchanged, Constants, "SortUnchanged", "The rows are in this order already") \
    TEXT(StepSort, Constants, "StepSort", "Sort %1") \
    TEXT(StepKeepOrder, Constants, "StepKeepOrder", "Keep the sorted order of %1") \
    TEXT(StepReplaceNames, Constants, "StepReplaceNames", "Replace in %1 names") \
    TEXT(ReplaceTitle, Constants, "ReplaceTitle", "Replace in names") \
    TEXT(ReplaceFindLabel, Constants, "ReplaceFindLabel", "Find:") \
    TEXT(ReplaceWithLabel, Constants, "ReplaceWithLabel", "Replace with:") \
    TEXT(ReplaceRegex, Constants, "ReplaceRegex", "Regular expression (\\1 for a group)") \
    TEXT(ReplaceWholeWord, Constants, "ReplaceWholeWord", "Whole words") \
    TEXT(ReplaceMatchCase, Constants, "ReplaceMatchCase", "Match case") \
    TEXT(ReplacePresetLabel, Constants, "ReplacePresetLabel", "Preset:") \
    TEXT(PresetReplace, Constants, "PresetReplace", "Find and replace") \
    TEXT(PresetRemovePrefix, Constants, "PresetRemovePrefix", "Remove a prefix") \
    TEXT(PresetRemoveSuffix, Constants, "PresetRemoveSuffix", "Remove a suffix") \
    TEXT(PresetMoveWord, Constants, "PresetMoveWord", "Move a word from the front to the back") \
    TEXT(PresetAddPrefix, Constants, "PresetAddPrefix", "Add a prefix") \
    TEXT(PresetTrim, Constants, "PresetTrim", "Trim and collapse blanks") \
    TEXT(PresetUpper, Constants, "PresetUpper", "UPPER CASE") \
    TEXT(PresetTitle, Constants, "PresetTitle", "Title Case") \
    TEXT(ReplaceNamesLabel, Constants, "ReplaceNamesLabel", "Names of:") \
    TEXT(ReplaceScopeSelection, Constants, "ReplaceScopeSelection", "the selected channels") \
    TEXT(ReplaceScopeShown, Constants, "ReplaceScopeShown", "the channels shown") \
    TEXT(ReplaceScopeTv, Constants, "ReplaceScopeTv", "all TV channels") \
    TEXT(ReplaceScopeRadio, Constants, "ReplaceScopeRadio", "all radio channels") \
    TEXT(ReplaceScopeAll, Constants, "ReplaceScopeAll", "all channels") \
    TEXT(ReplaceScopeSatellites, Constants, "ReplaceScopeSatellites", "the satellites") \
    TEXT(ReplaceScopeNetworks, Constants, "ReplaceScopeNetworks", "the networks") \
    TEXT(ReplaceScopeGroups, Constants, "ReplaceScopeGroups", "the favourite groups") \
    TEXT(ReplaceNoteColumn, Constants, "ReplaceNoteColumn", "Note") \
    TEXT(NoteTooLong, Constants, "NoteTooLong", "longer than %1 bytes: cut") \
    TEXT(NoteUnstorable, Constants, "NoteUnstorable", "%1 becomes %2") \
    TEXT(NoteEmpty, Constants, "NoteEmpty", "empty: left as it is") \
    TEXT(NoteSharedName, Constants, "NoteSharedName", "another channel of the transponder has this name") \
    MIVORA_COUNTED_TEXT(TEXT, ReplaceCount, Constants, "ReplaceCount", "%n name changes", "%n names change") \
    TEXT(ButtonReplace, Constants, "ButtonReplace", "Replace") \
    MIVORA_COUNTED_TEXT(TEXT, ReplacedReport, Constants, "ReplacedReport", "Replaced %n name", "Replaced %n names") \
    TEXT(ReplaceBadPattern, Constants, "ReplaceBadPattern", "The regular expression is not valid: %1") \
    TEXT(DropRefusedSorted,     Constants, "DropRefusedSorted", "Rows cannot be moved while the list is sorted: click the marked column titles until their markers are gone") \
    TEXT(PositionPrompt,        Constants, "PositionPrompt",  "Move the selected channels to position:") \
    TEXT(AboutText,             Constants, "AboutText",       "Mivora v%1 [The Mivora developers]") \
    TEXT(FileDoesNotExist,      Constants, "FileDoesNotExist", "%1 does not exist.") \
    TEXT(RecentFileDropped,     Constants, "RecentFileDropped", "It was taken off the list of recent files.") \
    TEXT(NoFileOpenHint,        Constants, "NoFileOpenHint",  "No channel list is open. Open one with Open (Ctrl+O).") \
    TEXT(FduStatusCanceled,     Constants, "FduStatus2",      "Canceled") \
    TEXT(FduStatusNoMemory,     Constants, "FduStatus5",      "Insufficient memory") \
    TEXT(FduStatusNoFile,       Constants, "FduStatus6",      "No file found") \
    TEXT(FduStatusCrashed,      Constants, "FduStatus7",      "File crashed") \
    TEXT(FduStatusNotCreated,   Constants, "FduStatus8",      "Creating file failed") \
    TEXT(FduStatusInvalid,      Constants, "FduStatus9",      "Invalid FDU format") \
    TEXT(FduStatusChecksum,     Constants, "FduStatus10",     "Bad checksum") \
    TEXT(FduStatusVersion,      Constants, "FduStatus11",     "FDU Version not supported") \
    /* the language of Qt's own texts (context menus of text fields, dialog details) */ \
    TEXT(LanguageCode,          Constants, "LanguageCode",    "en") \
    /* the language's own name, its item in the Language menu */ \
    TEXT(LanguageName,          Constants, "LanguageName",    "English") \
    /* undo, redo and the history */ \
    TEXT(UndoItem,              TfrmMain, "UndoItem_Caption",           "Undo") \
    TEXT(RedoItem,              TfrmMain, "RedoItem_Caption",           "Redo") \
    TEXT(HistoryToggleItem,     TfrmMain, "HistoryToggleItem_Caption",  "History") \
    TEXT(HistoryPanel,          TfrmMain, "HistoryPanel_Caption",       "History") \
    TEXT(UndoHint,                      Constants, "UndoHint",                      "Undo %1") \
    TEXT(RedoHint,                      Constants, "RedoHint",                      "Redo %1") \
    TEXT(UndoNothing,                   Constants, "UndoNothing",                   "Nothing to undo") \
    TEXT(RedoNothing,                   Constants, "RedoNothing",                   "Nothing to redo") \
    TEXT(ModifiedMark,                  Constants, "ModifiedMark",                  "Modified") \
    TEXT(HistoryOpened,                 Constants, "HistoryOpened",                 "Opened file") \
    TEXT(HistorySaved,                  Constants, "HistorySaved",                  "%1 (saved)") \
    TEXT(StepAddSatellite,              Constants, "StepAddSatellite",              "Add satellite %1") \
    TEXT(StepAddTransponder,            Constants, "StepAddTransponder",            "Add transponder %1") \
    TEXT(StepAddChannel,                Constants, "StepAddChannel",                "Add channel %1") \
    TEXT(StepClearLnb,                  Constants, "StepClearLnb",                  "Clear LNB of satellite %1") \
    TEXT(StepDeleteChannel,             Constants, "StepDeleteChannel",             "Delete channel %1") \
    TEXT(StepDeleteTransponder,         Constants, "StepDeleteTransponder",         "Delete transponder %1") \
    TEXT(StepDeleteSatellite,           Constants, "StepDeleteSatellite",           "Delete satellite %1") \
    TEXT(StepDeleteSatelliteChannels,   Constants, "StepDeleteSatelliteChannels",   "Delete channels of satellite %1") \
    TEXT(StepDeleteTransponderChannels, Constants, "StepDeleteTransponderChannels", "Delete channels of transponder %1") \
    TEXT(StepAddFavourite,              Constants, "StepAddFavourite",              "Add %1 to favourite group %2") \
    TEXT(StepDeleteFavourite,           Constants, "StepDeleteFavourite",           "Delete favourite %1") \
    TEXT(StepFavouriteUp,               Constants, "StepFavouriteUp",               "Move favourite %1 up") \
    TEXT(StepFavouriteDown,             Constants, "StepFavouriteDown",             "Move favourite %1 down") \
    TEXT(StepMoveFavourite,             Constants, "StepMoveFavourite",             "Move favourite %1") \
    TEXT(StepMoveGroup,                 Constants, "StepMoveGroup",                 "Move favourite group %1") \
    TEXT(StepMove,                      Constants, "StepMove",                      "Move %1 to position %2") \
    TEXT(StepRenumberChannels,          Constants, "StepRenumberChannels",          "Renumber channels") \
    TEXT(StepRenumberFavourites,        Constants, "StepRenumberFavourites",        "Renumber favourites") \
    TEXT(StepRebuildFavourites,         Constants, "StepRebuildFavourites",         "Rebuild favourite groups") \
    TEXT(StepApplyOrder,        Constants, "StepApplyOrder",  "Apply the order of a reference file") \
    TEXT(StepResolveDuplicates, Constants, "StepResolveDuplicates", "Resolve duplicates") \
    TEXT(StepCleanUp,           Constants, "StepCleanUp",     "Clean up the list") \
    TEXT(StepAddTimer,                  Constants, "StepAddTimer",                  "Add timer %1") \
    TEXT(StepSwitchTimerOff,            Constants, "StepSwitchTimerOff",            "Switch timer %1 off") \
    TEXT(StepSetWeekday,                Constants, "StepSetWeekday",                "Set weekdays of timer %1") \
    TEXT(StepDeleteTimer,               Constants, "StepDeleteTimer",               "Delete timer %1") \
    TEXT(StepEdit,                      Constants, "StepEdit",                      "Edit %2 of %1") \
    TEXT(StepAddRecord,                 Constants, "StepAddRecord",                 "Add %1") \
    TEXT(StepDeleteRecord,              Constants, "StepDeleteRecord",              "Delete %1") \
    TEXT(StepMoveRecord,                Constants, "StepMoveRecord",                "Move %1") \
    TEXT(StepRemoveFromGroup,           Constants, "StepRemoveFromGroup",           "Remove %1 from favourite group %2") \
    TEXT(StepSetFlag,                   Constants, "StepSetFlag",                   "Set %2 of %1") \
    TEXT(StepClearFlag,                 Constants, "StepClearFlag",                 "Clear %2 of %1") \
    TEXT(NoticeDeleted,                 Constants, "NoticeDeleted",                 "Deleted %1. Ctrl+Z brings them back.") \
    TEXT(NoticeDeletedWith,             Constants, "NoticeDeletedWith",             "Deleted %1 with %2. Ctrl+Z brings them back.") \
    TEXT(NoticeAnd,                     Constants, "NoticeAnd",                     "and") \
    TEXT(NoticeWith,                    Constants, "NoticeWith",                    "%1 with %2") \
    TEXT(NoticeDeletedLeaving,          Constants, "NoticeDeletedLeaving",          "Deleted %1, and %2. Ctrl+Z brings them back.") \
    MIVORA_COUNTED_TEXT(TEXT, TimersWithoutChannel, Constants, "TimersWithoutChannel", "%n timer now has no channel", "%n timers now have no channel") \
    TEXT(KindSatellite,                 Constants, "KindSatellite",                 "satellite %1") \
    TEXT(KindTransponder,               Constants, "KindTransponder",               "transponder %1") \
    TEXT(KindChannel,                   Constants, "KindChannel",                   "channel %1") \
    TEXT(KindFavourite,                 Constants, "KindFavourite",                 "favourite %1") \
    TEXT(KindTimer,                     Constants, "KindTimer",                     "timer %1") \
    MIVORA_COUNTED_TEXT(TEXT, CountSatellites, Constants, "CountSatellites", "%n satellite", "%n satellites") \
    MIVORA_COUNTED_TEXT(TEXT, CountTransponders, Constants, "CountTransponders", "%n transponder", "%n transponders") \
    MIVORA_COUNTED_TEXT(TEXT, CountChannels,   Constants, "CountChannels", "%n channel", "%n channels") \
    MIVORA_COUNTED_TEXT(TEXT, CountFavourites, Constants, "CountFavourites", "%n favourite", "%n favourites") \
    MIVORA_COUNTED_TEXT(TEXT, CountTimers,     Constants, "CountTimers", "%n timer", "%n timers") \
    /* dialogs */ \
    TEXT(FduFilter,             Constants, "FduFilter",       "FDU channel databases (*.fdu)") \
    TEXT(AllFilesFilter,        Constants, "AllFilesFilter",  "All files (*)") \
    TEXT(OpenDialogTitle,       Constants, "OpenDialogTitle", "Open a channel database") \
    TEXT(SaveDialogTitle,       Constants, "SaveDialogTitle", "Save the channel database as") \
    TEXT(DialogLookIn,          Constants, "DialogLookIn",    "Look in:") \
    TEXT(DialogFileName,        Constants, "DialogFileName",  "File name:") \
    TEXT(DialogFileType,        Constants, "DialogFileType",  "Files of type:") \
    TEXT(FileTypeFolder,        Constants, "FileTypeFolder",  "Folder") \
    TEXT(FileTypeFile,          Constants, "FileTypeFile",    "File") \
    TEXT(FileTypeWithSuffix,    Constants, "FileTypeWithSuffix", "%1 File") \
    TEXT(ButtonOpen,            Constants, "ButtonOpen",      "Open") \
    TEXT(ButtonSave,            Constants, "ButtonSave",      "Save") \
    TEXT(ButtonDiscard,         Constants, "ButtonDiscard",   "Discard") \
    TEXT(ButtonCancel,          Constants, "ButtonCancel",    "Cancel") \
    TEXT(ButtonOk,              Constants, "ButtonOk",        "OK") \
    TEXT(ButtonYes,             Constants, "ButtonYes",       "Yes") \
    TEXT(ButtonNo,              Constants, "ButtonNo",        "No") \
    TEXT(CsvFilter,             Constants, "CsvFilter",       "CSV files (*.csv)") \
    TEXT(ExportDialogTitle,     Constants, "ExportDialogTitle", "Export the page shown as") \
    TEXT(CannotWrite,           Constants, "CannotWrite",     "Cannot write %1") \
    TEXT(PageNumber,            Constants, "PageNumber",      "Page %1 of %2") \
    TEXT(NotSavedYet,           Constants, "NotSavedYet",     "The channel list has no saved file to compare with.") \
    TEXT(CompareTitle,          Constants, "CompareTitle",    "Changes from %1") \
    TEXT(NoDifferences,         Constants, "NoDifferences",   "No differences.") \
    TEXT(AddedTab,              Constants, "CompareAdded",    "Added") \
    TEXT(RemovedTab,            Constants, "CompareRemoved",  "Removed") \
    TEXT(RenamedTab,            Constants, "CompareRenamed",  "Renamed") \
    TEXT(MovedTab,              Constants, "CompareMoved",    "Moved") \
    TEXT(FlagsTab,              Constants, "CompareFlags",    "Flags") \
    TEXT(GroupsTab,             Constants, "CompareGroups",   "Groups") \
    TEXT(ChangedTab,            Constants, "CompareChanged",  "Changed") \
    TEXT(SatellitesTab,         Constants, "CompareSatellites", "Satellites") \
    TEXT(TranspondersTab,       Constants, "CompareTransponders", "Transponders") \
    TEXT(ListColumn,            Constants, "CompareList",     "List") \
    TEXT(PlaceColumn,           Constants, "ComparePlace",    "Place") \
    TEXT(NameColumn,            Constants, "CompareName",     "Name") \
    TEXT(SatelliteColumn,       Constants, "CompareSatellite", "Satellite") \
    TEXT(TransponderColumn,     Constants, "CompareTransponder", "Transponder") \
    TEXT(BeforeColumn,          Constants, "CompareBefore",   "Before") \
    TEXT(AfterColumn,           Constants, "CompareAfter",    "After") \
    TEXT(ChangeColumn,          Constants, "CompareChange",   "Change") \
    TEXT(ApplyOrderTitle,       Constants, "ApplyOrderTitle", "Apply the order of %1") \
    TEXT(TakeFavourites,        Constants, "TakeFavourites",  "Take the favourite groups and memberships") \
    TEXT(TakeNames,             Constants, "TakeNames",       "Take the channel names") \
    TEXT(ApplyButton,           Constants, "ButtonApply",     "Apply") \
    TEXT(CloseButton,           Constants, "ButtonClose",     "Close") \
    TEXT(MatchedReport,         Constants, "MatchedReport",   "Matched: %1 channels, %2 moved") \
    TEXT(NotInReference,        Constants, "NotInReference",  "Not in the reference: %1") \
    TEXT(OnlyInReference,       Constants, "OnlyInReference", "Only in the reference: %1") \
    TEXT(AmbiguousReport,       Constants, "AmbiguousReport", "Names that several channels share, not matched (reference / here): %1") \
    TEXT(AmbiguousTab,          Constants, "CompareAmbiguous", "Ambiguous names") \
    TEXT(ApplyWillMove,         Constants, "ApplyWillMove",   "Apply will move %1.") \
    TEXT(ApplyWillMoveBoth,     Constants, "ApplyWillMoveBoth", "Apply will move %1 and %2.") \
    MIVORA_COUNTED_TEXT(TEXT, ApplyTvOfTotal, Constants, "ApplyTvOfTotal", "%1 of %n TV channel", "%1 of %n TV channels") \
    MIVORA_COUNTED_TEXT(TEXT, ApplyRadioOfTotal, Constants, "ApplyRadioOfTotal", "%1 of %n radio channel", "%1 of %n radio channels") \
    MIVORA_COUNTED_TEXT(TEXT, ApplyOthersAfter, Constants, "ApplyOthersAfter", "%n channel of this list is not in the reference and stays after them.", "%n channels of this list are not in the reference and stay after them.") \
    MIVORA_COUNTED_TEXT(TEXT, ApplyOthersAround, Constants, "ApplyOthersAround", "%n channel of this list is not in the reference and fills the numbers before and after them.", "%n channels of this list are not in the reference and fill the numbers before and after them.") \
    TEXT(ApplyStartsAt,         Constants, "ApplyStartsAt",   "The first of them takes number %1.") \
    MIVORA_COUNTED_TEXT(TEXT, ApplyWillJoin, Constants, "ApplyWillJoin", "Apply will add %n channel to the group %1; the order of the list stays.", "Apply will add %n channels to the group %1; the order of the list stays.") \
    TEXT(ApplyNothingMatched,   Constants, "ApplyNothingMatched", "No channel of this list is in the reference: Apply will change nothing.") \
    /* duplicates and clean-up */ \
    TEXT(FindDuplicatesItem, TfrmMain, "FindDuplicatesItem_Caption", "Find duplicates...") \
    TEXT(CleanUpItem, TfrmMain, "CleanUpItem_Caption", "Clean up...") \
    TEXT(DuplicatesTitle, Constants, "DuplicatesTitle", "Duplicates in %1") \
    TEXT(SameChannelTab, Constants, "DuplicatesSameChannel", "Same channel") \
    TEXT(SameBroadcastTab, Constants, "DuplicatesSameBroadcast", "Same broadcast on another transponder") \
    TEXT(SameNameTab, Constants, "DuplicatesSameName", "Same name") \
    TEXT(DuplicateTranspondersTab, Constants, "DuplicatesTransponders", "Duplicate transponders") \
    TEXT(DuplicateSatellitesTab, Constants, "DuplicatesSatellites", "Duplicate satellites") \
    TEXT(TvAndRadioTab, Constants, "DuplicatesTvAndRadio", "Same SID as TV and radio on one transponder") \
    TEXT(FrequencyColumn, Constants, "DuplicatesFrequency", "Frequency") \
    TEXT(PolarisationColumn, Constants, "DuplicatesPolarisation", "Polarisation") \
    TEXT(SymbolRateColumn, Constants, "DuplicatesSymbolRate", "Symbol rate") \
    TEXT(SidColumn, Constants, "DuplicatesSid", "SID") \
    TEXT(NetworkColumn, Constants, "DuplicatesNetwork", "ONID/TSID") \
    TEXT(CasColumn, Constants, "DuplicatesCas", "CAS") \
    TEXT(TypeColumn, Constants, "DuplicatesType", "Type") \
    TEXT(GroupsColumn, Constants, "DuplicatesGroups", "Groups") \
    TEXT(TimersColumn, Constants, "DuplicatesTimers", "Timers") \
    TEXT(ChannelsColumn, Constants, "DuplicatesChannels", "Channels") \
    TEXT(DuplicateGroupRow, Constants, "DuplicatesGroup", "Group %1: %2 rows") \
    TEXT(DuplicatesScanned, Constants, "DuplicatesScanned", "%1 channels scanned, %2 of them hidden by the filter or the search.") \
    TEXT(DuplicatesNoTransponder, Constants, "DuplicatesNoTransponder", "%1 channels name no transponder; they are compared by name only.") \
    TEXT(DuplicatesHint, Constants, "DuplicatesHint", "Checked groups are merged into the checked row. The tabs for review are never merged.") \
    TEXT(ResolveGroupButton, Constants, "ButtonResolveGroup", "Resolve group") \
    TEXT(ResolveCheckedButton, Constants, "ButtonResolveChecked", "Resolve checked groups") \
    TEXT(ResolveQuestion, Constants, "ResolveQuestion", "Resolve the duplicates? %1") \
    TEXT(ResolvedSatellites, Constants, "ResolvedSatellites", "satellites merged: %1") \
    TEXT(ResolvedTransponders, Constants, "ResolvedTransponders", "transponders merged: %1") \
    TEXT(ResolvedChannels, Constants, "ResolvedChannels", "channels removed: %1") \
    TEXT(ResolvedMemberships, Constants, "ResolvedMemberships", "memberships moved: %1") \
    TEXT(ResolvedTimers, Constants, "ResolvedTimers", "timers moved: %1") \
    TEXT(NothingToResolve, Constants, "NothingToResolve", "Nothing to resolve.") \
    TEXT(ResolvedReport, Constants, "ResolvedReport", "Duplicates resolved: %1") \
    TEXT(CleanUpTitle, Constants, "CleanUpTitle", "Clean up the list") \
    TEXT(KeepFavouritesRule, Constants, "CleanUpKeepFavourites", "Keep only channels in favourite groups") \
    TEXT(DropCasRule, Constants, "CleanUpDropCas", "Remove scrambled channels") \
    TEXT(DropRadioRule, Constants, "CleanUpDropRadio", "Remove radio channels") \
    TEXT(DropTvRule, Constants, "CleanUpDropTv", "Remove TV channels") \
    TEXT(KeepSatellitesRule, Constants, "CleanUpKeepSatellites", "Keep only channels of the satellites checked:") \
    TEXT(DropEmptyTranspondersRule, Constants, "CleanUpDropEmptyTransponders", "Remove transponders left without channels") \
    TEXT(DropEmptySatellitesRule, Constants, "CleanUpDropEmptySatellites", "Remove satellites left without transponders") \
    TEXT(CleanUpChannels, Constants, "CleanUpChannels", "channels: %1 (TV %2, radio %3)") \
    TEXT(CleanUpFavourites, Constants, "CleanUpFavourites", "favourites: %1") \
    TEXT(CleanUpTransponders, Constants, "CleanUpTransponders", "transponders: %1") \
    TEXT(CleanUpSatellites, Constants, "CleanUpSatellites", "satellites: %1") \
    TEXT(CleanUpTimers, Constants, "CleanUpTimers", "timers that lose their channel: %1") \
    TEXT(NothingToRemove, Constants, "NothingToRemove", "Nothing to remove.") \
    TEXT(CleanUpPreview, Constants, "CleanUpPreview", "To remove: %1") \
    TEXT(LostTimersLabel, Constants, "CleanUpLostTimers", "Timers that lose their channel; those on are switched off:") \
    TEXT(CleanUpButton, Constants, "ButtonCleanUp", "Clean up") \
    TEXT(CleanUpReport, Constants, "CleanUpReport", "Removed: %1") \
    /* importing transponder lists, channels of another file and orders from text */ \
    TEXT(ImportTranspondersItem, TfrmMain, "ImportTranspondersItem_Caption", "Import transponder list...") \
    TEXT(ImportTranspondersHint, TfrmMain, "ImportTranspondersItem_Hint", "Satellites and transponders from an XML satellite list or a CSV file") \
    TEXT(MergeItem,             TfrmMain, "MergeItem_Caption",       "Import from another file...") \
    TEXT(MergeHint,             TfrmMain, "MergeItem_Hint",          "Channels of another channel database") \
    TEXT(StepImportTransponders, Constants, "StepImportTransponders", "Import a transponder list") \
    TEXT(StepMerge,             Constants, "StepMerge",              "Import channels from another file") \
    TEXT(TransponderListFilter, Constants, "TransponderListFilter",  "Transponder lists (*.xml *.csv)") \
    TEXT(ReferenceFilter,       Constants, "ReferenceFilter",        "Channel orders (*.fdu *.csv *.txt)") \
    TEXT(ListUnreadable,        Constants, "ListUnreadable",         "The list cannot be read: %1") \
    TEXT(ImportListTitle,       Constants, "ImportListTitle",        "Import transponder list %1") \
    TEXT(ImportSatelliteColumn, Constants, "ImportSatelliteColumn",  "Satellite in the list") \
    TEXT(ImportPositionColumn,  Constants, "ImportPositionColumn",   "Position") \
    TEXT(ImportMatchColumn,     Constants, "ImportMatchColumn",      "In this file") \
    TEXT(ImportNewColumn,       Constants, "ImportNewColumn",        "New") \
    TEXT(ImportRateColumn,      Constants, "ImportRateColumn",       "Symbol rate changed") \
    TEXT(ImportUnchangedColumn, Constants, "ImportUnchangedColumn",  "Unchanged") \
    TEXT(ImportMissingColumn,   Constants, "ImportMissingColumn",    "Only in this file") \
    TEXT(ImportNewSatellite,    Constants, "ImportNewSatellite",     "new satellite") \
    MIVORA_COUNTED_TEXT(TEXT, ImportChannelsOn, Constants, "ImportChannelsOn", "%n channel", "%n channels") \
    TEXT(ImportAddSatellites,   Constants, "ImportAddSatellites",    "Add new satellites") \
    TEXT(ImportAddTransponders, Constants, "ImportAddTransponders",  "Add new transponders") \
    TEXT(ImportUpdateRates,     Constants, "ImportUpdateRates",      "Update symbol rates") \
    TEXT(ImportRenameSatellites, Constants, "ImportRenameSatellites", "Rename satellites as the list names them") \
    TEXT(ImportRemoveMissing,   Constants, "ImportRemoveMissing",    "Remove transponders missing from the list") \
    MIVORA_COUNTED_TEXT(TEXT, ImportRemoveWithChannels, Constants, "ImportRemoveWithChannels", "Also those that carry channels (%n channel is deleted with them)", "Also those that carry channels (%n channels are deleted with them)") \
    TEXT(ImportLimits,          Constants, "ImportLimits",           "After the import: %1 of 250 satellites, %2 of 8,000 transponders") \
    TEXT(ImportPastLimits,      Constants, "ImportPastLimits",       "That is more than a file holds; the import is refused.") \
    TEXT(ImportNotes,           Constants, "ImportNotes",            "Adapted to this receiver:") \
    /* what the imports refuse and why a list cannot be read */ \
    TEXT(ImportLine,            Constants, "ImportLine",             "line %1") \
    TEXT(ImportFileNotOpened,   Constants, "ImportFileNotOpened",    "the file cannot be opened") \
    TEXT(ImportFileTooLarge,    Constants, "ImportFileTooLarge",     "the file is larger than 16 MiB and was not read") \
    TEXT(ImportFileNotRead,     Constants, "ImportFileNotRead",      "the file cannot be read") \
    TEXT(ImportNotUtf8,         Constants, "ImportNotUtf8",          "the text is not UTF-8") \
    TEXT(ImportQuoteOpen,       Constants, "ImportQuoteOpen",        "a quoted field is not closed") \
    TEXT(ImportDtd,             Constants, "ImportDtd",              "a document type declaration is not accepted") \
    TEXT(ImportEntity,          Constants, "ImportEntity",           "the entity &%1; is not one of the five of XML") \
    TEXT(ImportNoRoot,          Constants, "ImportNoRoot",           "the file holds no <satellites> element") \
    TEXT(ImportTooDeep,         Constants, "ImportTooDeep",          "elements are nested too deeply") \
    TEXT(ImportWrongRoot,       Constants, "ImportWrongRoot",        "the list begins with <%1>, not <satellites>") \
    TEXT(ImportBadAttribute,    Constants, "ImportBadAttribute",     "<%1> %2=\"%3\" is not %4") \
    TEXT(ImportXmlPosition,     Constants, "ImportXmlPosition",      "a position in tenths of a degree from -1800 to 1800") \
    TEXT(ImportXmlFrequency,    Constants, "ImportXmlFrequency",     "a frequency in kHz from 500 to 65535499") \
    TEXT(ImportXmlSymbolRate,   Constants, "ImportXmlSymbolRate",    "a symbol rate in S/s from 0 to 65535499") \
    TEXT(ImportXmlPolarisation, Constants, "ImportXmlPolarisation",  "0, 1, 2 or 3") \
    MIVORA_COUNTED_TEXT(TEXT, ImportCsvFields, Constants, "ImportCsvFields", "%n field where 5 are expected: position;satellite;MHz;polarisation;kS/s", "%n fields where 5 are expected: position;satellite;MHz;polarisation;kS/s") \
    TEXT(ImportCsvPosition,     Constants, "ImportCsvPosition",      "\"%1\" is not a position such as 19.2E or 5W") \
    TEXT(ImportCsvFrequency,    Constants, "ImportCsvFrequency",     "\"%1\" is not a frequency from 1 to 65535 MHz") \
    TEXT(ImportCsvPolarisation, Constants, "ImportCsvPolarisation",  "\"%1\" is not a polarisation: H, V, L or R") \
    TEXT(ImportCsvSymbolRate,   Constants, "ImportCsvSymbolRate",    "\"%1\" is not a symbol rate from 0 to 65535 kS/s") \
    TEXT(ImportNoTransponders,  Constants, "ImportNoTransponders",   "the list holds no transponders") \
    MIVORA_COUNTED_TEXT(TEXT, ImportTitleFields, Constants, "ImportTitleFields", "%n field where the title line has %1", "%n fields where the title line has %1") \
    MIVORA_COUNTED_TEXT(TEXT, ImportOrderFields, Constants, "ImportOrderFields", "%n field where 3 are expected: number;name;ONID-TSID-SID", "%n fields where 3 are expected: number;name;ONID-TSID-SID") \
    TEXT(ImportBadNumber,       Constants, "ImportBadNumber",        "\"%1\" is not a channel number") \
    TEXT(ImportBadSid,          Constants, "ImportBadSid",           "\"%1\" is not a SID") \
    TEXT(ImportBadFrequency,    Constants, "ImportBadFrequency",     "\"%1\" is not a frequency") \
    TEXT(ImportBadIdentity,     Constants, "ImportBadIdentity",      "\"%1\" is not ONID-TSID-SID, three numbers from 0 to 65535") \
    TEXT(ImportNoChannels,      Constants, "ImportNoChannels",       "the text holds no channels") \
    TEXT(ImportSorted,          Constants, "ImportSorted",           "The channel list is sorted by a column; switch the sort off first.") \
    TEXT(ImportLimitSatellites, Constants, "ImportLimitSatellites",  "A file holds at most %1 satellites; the import would leave %2.") \
    TEXT(ImportLimitTransponders, Constants, "ImportLimitTransponders", "A file holds at most %1 transponders; the import would leave %2.") \
    TEXT(ImportLimitTv,         Constants, "ImportLimitTv",          "A file holds at most %1 TV channels; the import would leave %2.") \
    TEXT(ImportLimitRadio,      Constants, "ImportLimitRadio",       "A file holds at most %1 radio channels; the import would leave %2.") \
    TEXT(NoteRounded,           Constants, "NoteRounded",            "%1: frequencies rounded to whole MHz: %2 (%3)") \
    TEXT(NoteCircular,          Constants, "NoteCircular",           "%1: circular polarisations taken as H and V: %2 (%3)") \
    TEXT(NoteFolded,            Constants, "NoteFolded",             "%1: entries of one MHz and polarisation taken as one: %2 (%3)") \
    TEXT(NoteNameCharacters,    Constants, "NoteNameCharacters",     "%1: characters Windows-1251 lacks became \"?\": %2 (%3)") \
    TEXT(NoteNameCut,           Constants, "NoteNameCut",            "%1: the name was cut to 32 characters (\"%3\" left out)") \
    TEXT(ImportNoChanges,       Constants, "ImportNoChanges",        "0 changes") \
    MIVORA_COUNTED_TEXT(TEXT, ImportSatellitesAdded, Constants, "ImportSatellitesAdded", "%n satellite added", "%n satellites added") \
    MIVORA_COUNTED_TEXT(TEXT, ImportSatellitesRenamed, Constants, "ImportSatellitesRenamed", "%n satellite renamed", "%n satellites renamed") \
    MIVORA_COUNTED_TEXT(TEXT, ImportTranspondersAdded, Constants, "ImportTranspondersAdded", "%n transponder added", "%n transponders added") \
    MIVORA_COUNTED_TEXT(TEXT, ImportRatesUpdated, Constants, "ImportRatesUpdated", "%n symbol rate updated", "%n symbol rates updated") \
    MIVORA_COUNTED_TEXT(TEXT, ImportTranspondersRemoved, Constants, "ImportTranspondersRemoved", "%n transponder removed", "%n transponders removed") \
    MIVORA_COUNTED_TEXT(TEXT, ImportChannelsRemoved, Constants, "ImportChannelsRemoved", "%n channel deleted with them", "%n channels deleted with them") \
    TEXT(MergePanel,            Constants, "MergePanel",             "Import from %1") \
    TEXT(MergeTreeColumn,       Constants, "MergeTreeColumn",        "Satellite, transponder, channel") \
    TEXT(MergePresent,          Constants, "MergePresent",           "in this file") \
    TEXT(MergeTake,             Constants, "MergeTake",              "Channels:") \
    TEXT(BothTypes,             Constants, "BothTypes",              "TV and radio") \
    TEXT(TvOnly,                Constants, "TvOnly",                 "TV only") \
    TEXT(RadioOnly,             Constants, "RadioOnly",              "Radio only") \
    TEXT(MergeExisting,         Constants, "MergeExisting",          "Channels already present:") \
    TEXT(MergeSkip,             Constants, "MergeSkip",              "Skip") \
    TEXT(MergeUpdate,           Constants, "MergeUpdate",            "Update name, PIDs and flags") \
    TEXT(MergeAddAll,           Constants, "MergeAddAll",            "Add as new") \
    TEXT(MergeInsert,           Constants, "MergeInsert",            "Insert:") \
    TEXT(MergeAtEnd,            Constants, "MergeAtEnd",             "At the end of the TV and radio lists") \
    TEXT(MergeAfterCurrent,     Constants, "MergeAfterCurrent",      "After the current channel") \
    TEXT(MergeGroups,           Constants, "MergeGroups",            "Take memberships of favourite groups with the same name") \
    TEXT(MergeAmbiguous,        Constants, "MergeAmbiguous",         "Not matched by name, several channels are called: %1") \
    MIVORA_COUNTED_TEXT(TEXT, MergeAdded, Constants, "MergeAdded", "%n channel added", "%n channels added") \
    MIVORA_COUNTED_TEXT(TEXT, MergeUpdated, Constants, "MergeUpdated", "%n channel updated", "%n channels updated") \
    MIVORA_COUNTED_TEXT(TEXT, MergeSkipped, Constants, "MergeSkipped", "%n channel already present", "%n channels already present") \
    MIVORA_COUNTED_TEXT(TEXT, MergeSatellitesCreated, Constants, "MergeSatellitesCreated", "%n satellite created", "%n satellites created") \
    MIVORA_COUNTED_TEXT(TEXT, MergeTranspondersCreated, Constants, "MergeTranspondersCreated", "%n transponder created", "%n transponders created") \
    MIVORA_COUNTED_TEXT(TEXT, MergeMemberships, Constants, "MergeMemberships", "%n group membership added", "%n group memberships added") \
    TEXT(OrderTarget,           Constants, "OrderTarget",            "Into:") \
    TEXT(OrderMainList,         Constants, "OrderMainList",          "The channel list") \
    TEXT(OrderStartAt,          Constants, "OrderStartAt",           "Start at number:") \
    TEXT(JoinedReport,          Constants, "JoinedReport",           "Matched: %1 channels, %2 joined the group") \
    TEXT(ReferenceUnreadable,   Constants, "ReferenceUnreadable",    "The reference cannot be read: %1") \
    /* backups and recovery */ \
    TEXT(RecoverQuestion,       Constants, "RecoverQuestion", "Recover unsaved changes to %1 from %2?") \
    TEXT(RecoverOlderCopies,    Constants, "RecoverOlderCopies", "Earlier runs also left %1 older copies of unsaved changes to this file; Recover and Discard remove them too.") \
    TEXT(RecoverUndescribed,    Constants, "RecoverUndescribed", "Unsaved changes from %1 were found without the name of the file they belong to (%2). They are kept in %3, which you can open. Delete them?") \
    TEXT(RecoveryContents,      Constants, "RecoveryContents", "%1 satellites, %2 transponders, %3 channels") \
    TEXT(RecoveryMovedAside,    Constants, "RecoveryMovedAside", "The unsaved changes in %1 cannot be read. They were moved to %2 and will not be offered again.") \
    TEXT(ButtonRecover,         Constants, "ButtonRecover",   "Recover") \
    TEXT(ButtonDiscardRecovery, Constants, "ButtonDiscardRecovery", "Discard") \
    TEXT(ButtonLater,           Constants, "ButtonLater",     "Later") \
    TEXT(RestoreBackupTitle,    Constants, "RestoreBackupTitle", "Backups of %1") \
    TEXT(BackupDate,            Constants, "BackupDate",      "Date") \
    TEXT(BackupSize,            Constants, "BackupSize",      "Size") \
    TEXT(BackupSatellites,      Constants, "BackupSatellites", "Satellites") \
    TEXT(BackupTransponders,    Constants, "BackupTransponders", "Transponders") \
    TEXT(BackupChannels,        Constants, "BackupChannels",  "Channels") \
    TEXT(BackupUnreadable,      Constants, "BackupUnreadable", "cannot be read") \
    TEXT(NoBackups,             Constants, "NoBackups",       "No backups of %1 are kept.") \
    TEXT(NoFileForBackups,      Constants, "NoFileForBackups", "Open a file first: backups are listed for the file they were taken from.") \
    TEXT(SettingsTooLarge,      Constants, "SettingsTooLarge", "The settings file %1 is larger than 1 MiB, far more than Mivora writes; it was not read, the default settings are used, and the file is left as it is.") \
    TEXT(LanguageTooLarge,      Constants, "LanguageTooLarge", "The language file %1 is larger than 1 MiB, far more than a language file holds; it was not read.") \
    TEXT(OutsideChangeQuestion, Constants, "OutsideChangeQuestion", "%1 was changed by another program since it was opened or last saved here. Reload it and lose your changes, overwrite it with yours, or save yours under another name?") \
    TEXT(ButtonReload,          Constants, "ButtonReload",    "Reload") \
    TEXT(ButtonOverwrite,       Constants, "ButtonOverwrite", "Overwrite") \
    TEXT(ButtonSaveAsOther,     Constants, "ButtonSaveAsOther", "Save As...") \
    TEXT(OpenElsewhere,         Constants, "OpenElsewhere",   "%1 is open in another Mivora window as well. Before a save replaces changes saved in the other window, Mivora asks.") \
    TEXT(BackupSource,          Constants, "BackupSource",    "Taken from") \
    TEXT(OtherBackupsHeading,   Constants, "OtherBackupsHeading", "Backups of other files named %1") \
    TEXT(BackupNoSource,        Constants, "BackupNoSource",  "a file whose path was not recorded") \
    TEXT(RecoveryWriteFailed,   Constants, "RecoveryWriteFailed", "Unsaved changes cannot be kept for recovery after a crash (%1). Save them to keep them.") \
    TEXT(BackupFailed,          Constants, "BackupFailed",    "No backup of %1 could be written to %2 (%3), so the file was not replaced.")
// clang-format on

enum class UiText : std::size_t {
// Keeps only the id and drops the other three columns. The comma belongs to the expansion, which
// is why the list itself has no separators between its lines. An id used twice in the list, or
// equal to one that MIVORA_COUNTED_TEXT makes by appending Few or Many, stops the build here as a
// repeated enumerator.
#define MIVORA_UI_TEXT_ID(id, section, key, english) id,
// The file layer's lines have three columns, without a section, so they need a row macro of their
// own. The Fdu prefix is pasted onto their ids to set them apart from the window's. The window's
// list already holds ids that begin with Fdu, such as FduFilter and FduStatusCanceled, so a file
// layer text with the id Filter would give FduFilter a second time and not compile.
#define MIVORA_FDU_TEXT_AS_UI_ID(id, key, english) Fdu##id,
    // No enumerator is given a value, so they count from 0 in list order: OpenItem is 0, OpenHint
    // 1, SaveAsItem 2. A line inserted in the middle shifts the values of all that follow, so a
    // number taken from this enum means something only within one build; the section and key are
    // what stays the same. The window's texts must come before the file layer's here, in
    // kUiTextCount and in kUiTexts alike, since kFirstFduUiText is worked out from that order.
    MIVORA_UI_TEXTS(MIVORA_UI_TEXT_ID) MIVORA_FDU_TEXTS(MIVORA_FDU_TEXT_AS_UI_ID)
#undef MIVORA_FDU_TEXT_AS_UI_ID
#undef MIVORA_UI_TEXT_ID
};

// The enumerators are spelled exactly like the second column of the list, because the table's row
// macro writes UiTextSection:: in front of that word. A new section therefore needs an enumerator
// here and a case in sectionName(), which gives the name as text. The file layer's list names no
// section; all its messages are entered under Constants.
enum class UiTextSection { TfrmMain, DM_V2x, Constants };

// One row of kUiTexts. It is a plain aggregate filled by position, so the order of the members has
// to match the order in which the two row macros of the table pass their values. Both views in a
// row of the table refer to string literals, which live as long as the program, so a row can be
// copied and its views kept without owning any text.
struct UiTextEntry {
    // Equal to the row's own index in kUiTexts. Lookups do not read it; it tells code that walks
    // the table which text it has reached.
    UiText id;
    // Needed together with the key to name a text in a language file. sectionName() turns it into
    // the written form.
    UiTextSection section;
    // The whole key with its ending, such as "SaveItem_Caption" or "MovedChannels_few", so nothing
    // has to be appended to it, unlike the names in a TextStore. It need not resemble the id:
    // FindingsPreface has the key "LoadFindings" and ApplyButton has "ButtonApply". Renaming an id
    // touches code only, while a changed key must be changed in the language files too. The ending
    // matters as well, since isCountedText() recognises counted texts by it.
    std::string_view key;
    // With ASCII alone the bytes are the same in UTF-8, Latin-1 and Windows-1251, so the text
    // reads alike whichever of them it is taken for. Placeholders go by number and not by place:
    // in "Edit %2 of %1" the value for %1 is the one shown last, and a translation may reorder
    // them in the same way. A doubled backslash in the list is a single one in the text, so
    // "Freq\\Single" has one. Some limits, such as the 250 satellites and 8,000 transponders of
    // ImportLimits, are written into the text itself and do not follow a constant.
    std::string_view english;  // ASCII
};

// Counted rather than deduced: clang folds a deduced array of more than 256
// entries beyond its nesting limit.
inline constexpr std::size_t kUiTextCount = 0
#define MIVORA_UI_TEXT_ONE(id, section, key, english) +1
#define MIVORA_FDU_TEXT_ONE(id, key, english) +1
    MIVORA_UI_TEXTS(MIVORA_UI_TEXT_ONE) MIVORA_FDU_TEXTS(MIVORA_FDU_TEXT_ONE)
#undef MIVORA_FDU_TEXT_ONE
#undef MIVORA_UI_TEXT_ONE
    ;

// The outer braces are for std::array and the inner ones for the array inside it; each row brings
// its own trailing comma. The size comes from expanding the same two lists, so the rows fill the
// array exactly. Were the count too small, the surplus rows would not compile; were it too large,
// the tail would silently be rows with id 0 and empty views. For example, SaveItem is the fifth
// line, so its value is 4 and kUiTexts[4] holds TfrmMain, "SaveItem_Caption" and "Save". Being
// inline, the table is one object shared by all sources that include it.
inline constexpr std::array<UiTextEntry, kUiTextCount> kUiTexts{{
#define MIVORA_UI_TEXT_ENTRY(id, section, key, english) \
    UiTextEntry{UiText::id, UiTextSection::section, key, english},
#define MIVORA_FDU_TEXT_AS_UI_ENTRY(id, key, english) \
    UiTextEntry{UiText::Fdu##id, UiTextSection::Constants, key, english},
    MIVORA_UI_TEXTS(MIVORA_UI_TEXT_ENTRY) MIVORA_FDU_TEXTS(MIVORA_FDU_TEXT_AS_UI_ENTRY)
#undef MIVORA_FDU_TEXT_AS_UI_ENTRY
#undef MIVORA_UI_TEXT_ENTRY
}};

// The file layer's messages follow the window's own texts, in their order.
inline constexpr std::size_t kFirstFduUiText = kUiTextCount - kFduTexts.size();

// Translates a message id of the file layer into the id for the same text in this table, so that
// both kinds go through uiTextEntry(). It is plain arithmetic and holds only while FduText counts
// from 0 in the order of MIVORA_FDU_TEXTS and kFduTexts has one entry for each line of that list.
// Giving an FduText a value of its own, or appending window texts after the file layer's, would
// make it return the wrong text without any compile error.
constexpr UiText uiTextOf(FduText id) {
    // With made-up sizes: if the table had 500 entries and 20 of them came from the file layer,
    // the first of those would be at 480, and the FduText with value 3 would become the UiText
    // with value 483.
    return static_cast<UiText>(kFirstFduUiText + static_cast<std::size_t>(id));
}

// Gives the row by reference into the constant table, so nothing is copied and the reference stays
// valid for the whole run. For a counted text it returns just the form asked for: MovedChannels
// gives the "_one" row, and the other two forms have ids of their own, MovedChannelsFew and
// MovedChannelsMany.
constexpr const UiTextEntry& uiTextEntry(UiText id) {
    // The id is used directly as the index, with no range check at run time, so it has to be a
    // real enumerator and not a number cast from elsewhere. In a constant expression an index past
    // the end is rejected by the compiler.
    return kUiTexts[static_cast<std::size_t>(id)];
}

// Whether id is the first form of a counted text, followed by its other two.
constexpr bool isCountedText(UiText id) {
    // The position in the table, from which the two neighbouring rows are reached. This works
    // because MIVORA_COUNTED_TEXT emits its three forms as consecutive lines in the order one,
    // few, many; nothing may come between them.
    const auto index = static_cast<std::size_t>(id);
    // The bound is tested first, and && stops there, so the last two rows of the table give false
    // and no row past the end is read. All three endings are required, so that a lone key that
    // happens to end in "_one" is not taken for a counted text. AddedToGroup passes, being
    // followed by "AddedToGroup_few" and "AddedToGroup_many"; AddedToGroupFew fails on its own
    // ending, and OpenItem fails because its key ends in "_Caption". Only the endings are
    // compared, not whether the parts before them agree.
    return index + 2 < kUiTextCount && kUiTexts[index].key.ends_with("_one") &&
           kUiTexts[index + 1].key.ends_with("_few") && kUiTexts[index + 2].key.ends_with("_many");
}

// The section name as a language file writes it, without brackets. The text equals the
// enumerator's spelling today but is written out separately, so renaming an enumerator leaves the
// files' section names as they are. The views returned refer to literals and stay valid for the
// whole run.
constexpr std::string_view sectionName(UiTextSection section) {
    // There is no default branch on purpose of the check it allows: compilers that warn about
    // unhandled enumerators can then point here when a section is added to UiTextSection without a
    // name.
    switch (section) {
        case UiTextSection::TfrmMain:
            return "TfrmMain";
        case UiTextSection::DM_V2x:
            return "DM_V2x";
        case UiTextSection::Constants:
            return "Constants";
    }
    // Reached only by a value that is none of the enumerators, for instance one made by a cast. It
    // gives an empty view, and it keeps every path through the function returning a value.
    return {};
}

}  // namespace mivora
