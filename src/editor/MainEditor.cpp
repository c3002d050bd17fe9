#include "editor/MainEditor.h"

#include "editor/NaturalOrder.h"
#include "editor/TableGuards.h"
#include "settings/Language.h"

#include <algorithm>

namespace mivora {

namespace {

// LnbTable holds at most 67 configurations; 255 names none.
constexpr std::int64_t kLnbLimit = 67;

std::string codeText(const Table& table) {
    return std::to_string(TDM_V2x::currentCode(table));
}

}  // namespace

MainEditor::MainEditor(TDM_V2x& dm, WindowFields* windowFields)
    : dm_(dm), relay_(dm), stepNames_(dm) {
    relay_.setTarget(windowFields);
    dm_.journal().setCommandDescriber([this](ChangeJournal::Command& command) {
        stepNames_.describe(command);
        deleteNotice_ =
            stepNames_.deleteNotice(command, std::exchange(timersLeftWithoutChannel_, 0));
    });
    dm_.setWindowFields(&relay_);
    // A channel that changed between TV and radio renumbers both lists in the same step.
    dm_.ServiceTable.afterPost = [this](Table&, bool inserted, const std::vector<int>& changed) {
        const int type = dm_.ServiceTableTypCh->index();
        if (!inserted && std::find(changed.begin(), changed.end(), type) != changed.end()) {
            renumberChannels();
            refreshServicePositionFields();
        }
    };
    useNaturalTextOrder(dm_);
    // The favourite counters are part of what undo puts back.
    favCountHook_ = dm_.journal().addListener(
        {[this] { return std::vector<std::int64_t>(favCount_.begin(), favCount_.end()); },
         [this](const std::vector<std::int64_t>& counts) {
             for (std::size_t i = 0; i < counts.size() && i < favCount_.size(); ++i)
                 favCount_[i] = static_cast<int>(counts[i]);
         }});
}

MainEditor::~MainEditor() {
    dm_.journal().removeListener(favCountHook_);
    dm_.journal().setCommandDescriber(nullptr);
    dm_.ServiceTable.afterPost = nullptr;
    dm_.setWindowFields(nullptr);
}

void MainEditor::setWindowFields(WindowFields* windowFields) {
    relay_.setTarget(windowFields);
}

void MainEditor::setActivePage(int page) {
    if (page >= kTvPage && page <= kTimersPage)
        activePage_ = page;
}

void MainEditor::setFavouritesPage(int page) {
    if (page == 0 || page == 1)
        favouritesPage_ = page;
}

Table& MainEditor::tableOf(Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
            return dm_.SatelliteTable;
        case Grid::LNBDBGrid:
            return dm_.LnbTable;
        case Grid::TpDBGrid:
            return dm_.TrTable;
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            return dm_.ServiceTable;
        case Grid::DBGridEh6:
            return dm_.GroupFavTable;
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            return dm_.FavTable;
        case Grid::DBGridEh1:
            break;
    }
    return dm_.AlarmTable;
}

int MainEditor::typeOfShownPage() const {
    return activePage_ == kRadioPage ? 0 : 1;
}

// ---------------------------------------------------------------- views and filters

void MainEditor::PageControl1Change(int page) {
    setActivePage(page);
    PageControl1Change();
}

void MainEditor::PageControl1Change() {
    switch (activePage_) {
        case kTvPage:
            dm_.ServiceTable.setFilter("TypCh=1");
            break;
        case kRadioPage:
            dm_.ServiceTable.setFilter("TypCh=0");
            break;
        case kFavouritesPage:
            dm_.ServiceTable.setFilter("");
            ApplyFavouriteFilter();
            break;
        default:
            dm_.ServiceTable.setFilter("");
            break;
    }
}

void MainEditor::FilterItemClick(bool checked) {
    filterChecked_ = checked;
    if (checked) {
        ApplySatelliteFilter();
        return;
    }
    dm_.ClearFilters();
    // The channel pages keep to their type whatever the filter does.
    if (activePage_ == kTvPage || activePage_ == kRadioPage)
        PageControl1Change();
}

void MainEditor::ApplySatelliteFilter() {
    if (!filterChecked_ || dm_.SatelliteTable.isEmpty())
        return;
    const std::string code = codeText(dm_.SatelliteTable);
    HeldControls held{&dm_.TrTable, &dm_.ServiceTable};
    dm_.TrTable.setFilter("SatIdx=" + code);
    switch (activePage_) {
        case kTvPage:
            dm_.ServiceTable.setFilter("SatIdx=" + code + " and TypCh = 1");
            break;
        case kRadioPage:
            dm_.ServiceTable.setFilter("SatIdx=" + code + " and TypCh = 0");
            break;
        case kFavouritesPage:
            dm_.ServiceTable.setFilter("");
            break;
        default:
            break;
    }
}

void MainEditor::ApplyTransponderFilter() {
    if (!filterChecked_ || dm_.TrTable.isEmpty())
        return;
    if (activePage_ == kFavouritesPage) {
        dm_.ServiceTable.setFilter("");
        return;
    }
    if (activePage_ != kTvPage && activePage_ != kRadioPage)
        return;
    const std::string code = codeText(dm_.TrTable);
    HeldControls held{&dm_.ServiceTable};
    dm_.ServiceTable.setFilter("TpIdx=" + code +
                               (activePage_ == kTvPage ? " and TypCh = 1" : " and TypCh = 0"));
}

void MainEditor::ApplyFavouriteFilter() {
    const std::string type = favouritesPage_ == 0 ? " and TypCh=1" : " and TypCh=0";
    // Without a group the favourites grids show nothing; no Code is negative.
    const std::string code =
        dm_.GroupFavTable.hasCurrent() ? codeText(dm_.GroupFavTable) : std::string("-1");
    dm_.FavTable.setFilter("GroupFav_Code=" + code + type);
}

void MainEditor::glPageControl2Change(int page) {
    setFavouritesPage(page);
    ApplyFavouriteFilter();
}

// ---------------------------------------------------------------- press, key release, release

void MainEditor::SatDBGridMouseDown() {
    pressedRecNo_ = dm_.SatelliteTable.recNo();
    pressedTable_ = &dm_.SatelliteTable;
    ApplySatelliteFilter();
}

void MainEditor::SatDBGridKeyUp() {
    ApplySatelliteFilter();
}

void MainEditor::SatDBGridMouseUp() {
    if (pressedTable_ != &dm_.SatelliteTable)
        return;
    pressedTable_ = nullptr;
    MoveDraggedRecord(dm_.SatelliteTable, pressedRecNo_);
}

void MainEditor::TpDBGridMouseDown() {
    pressedRecNo_ = dm_.TrTable.recNo();
    pressedTable_ = &dm_.TrTable;
    ApplyTransponderFilter();
}

void MainEditor::TpDBGridKeyUp() {
    ApplyTransponderFilter();
}

void MainEditor::TpDBGridMouseUp() {
    if (pressedTable_ != &dm_.TrTable)
        return;
    pressedTable_ = nullptr;
    MoveDraggedRecord(dm_.TrTable, pressedRecNo_);
}

void MainEditor::SVC_TVGridEhMouseDown() {
    pressedServiceRecNo_ = dm_.ServiceTable.recNo();
    pressedTable_ = &dm_.ServiceTable;
}

void MainEditor::SVC_TVGridEhMouseUp() {
    if (pressedTable_ != &dm_.ServiceTable)
        return;
    pressedTable_ = nullptr;
    MoveDraggedRecord(dm_.ServiceTable, pressedServiceRecNo_);
}

void MainEditor::DBGridEh6MouseDown() {
    pressedRecNo_ = dm_.GroupFavTable.recNo();
    pressedTable_ = &dm_.GroupFavTable;
    ApplyFavouriteFilter();
}

void MainEditor::DBGridEh6KeyUp() {
    ApplyFavouriteFilter();
}

void MainEditor::DBGridEh6MouseUp() {
    if (pressedTable_ != &dm_.GroupFavTable)
        return;
    pressedTable_ = nullptr;
    CommandScope command(dm_.journal(), "Move favourite group");
    MoveDraggedRecord(dm_.GroupFavTable, pressedRecNo_);
    RebuildFavouriteBits();
}

void MainEditor::DBGridEh9MouseDown() {
    Table& favourites = dm_.FavTable;
    pressedFavRecNo_ = favourites.recNo();
    pressedTable_ = &favourites;
    pressedServiceRecNo_ = -1;
    if (favourites.hasCurrent() &&
        dm_.ServiceTable.locate(*dm_.ServiceTableCode, dm_.FavTableService_Code->value()))
        pressedServiceRecNo_ = dm_.ServiceTable.recNo();
}

void MainEditor::DBGridEh9MouseUp() {
    if (pressedTable_ != &dm_.FavTable)
        return;
    pressedTable_ = nullptr;
    dragFavourite();
}

void MainEditor::gridMouseDown(Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
            return SatDBGridMouseDown();
        case Grid::TpDBGrid:
            return TpDBGridMouseDown();
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            return SVC_TVGridEhMouseDown();
        case Grid::DBGridEh6:
            return DBGridEh6MouseDown();
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            return DBGridEh9MouseDown();
        default:
            return;
    }
}

void MainEditor::gridKeyUp(Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
            return SatDBGridKeyUp();
        case Grid::TpDBGrid:
            return TpDBGridKeyUp();
        case Grid::DBGridEh6:
            return DBGridEh6KeyUp();
        default:
            return;
    }
}

void MainEditor::gridMouseUp(Grid grid) {
    switch (grid) {
        case Grid::SatDBGrid:
            return SatDBGridMouseUp();
        case Grid::TpDBGrid:
            return TpDBGridMouseUp();
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            return SVC_TVGridEhMouseUp();
        case Grid::DBGridEh6:
            return DBGridEh6MouseUp();
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            return DBGridEh9MouseUp();
        default:
            return;
    }
}

// ---------------------------------------------------------------- sorting

bool MainEditor::isSortable(Grid grid) {
    return grid == Grid::SatDBGrid || grid == Grid::TpDBGrid || grid == Grid::SVC_TVGridEh ||
           grid == Grid::SVC_Rd_Grid;
}

GridSortMarkers& MainEditor::markersOf(Grid grid) {
    return sortMarkers_[grid];
}

void MainEditor::TpDBGridTitleClick(Grid grid, const std::string& column) {
    if (!isSortable(grid))
        return;
    Table& table = tableOf(grid);
    if (!table.findField(column))
        return;
    // The channel grids share one table: the other grid's markers would no
    // longer describe its order.
    if (grid == Grid::SVC_TVGridEh)
        markersOf(Grid::SVC_Rd_Grid).clear();
    else if (grid == Grid::SVC_Rd_Grid)
        markersOf(Grid::SVC_TVGridEh).clear();

    GridSortMarkers& markers = markersOf(grid);
    if (const std::optional<bool> descending = markers.step(column))
        table.setSortDescending(*descending);

    std::string sortFields;
    for (const std::string& marked : markers.markedColumns()) {
        const Field& field = table.field(marked);
        if (!sortFields.empty())
            sortFields += ';';
        sortFields += field.kind() == FieldKind::Lookup ? field.def().keyField : marked;
    }
    table.setSortFields(sortFields);
    table.sortDefault();
}

SortMarker MainEditor::sortMarker(Grid grid, const std::string& column) const {
    auto it = sortMarkers_.find(grid);
    return it == sortMarkers_.end() ? SortMarker::None : it->second.marker(column);
}

std::vector<std::string> MainEditor::markedColumns(Grid grid) const {
    auto it = sortMarkers_.find(grid);
    return it == sortMarkers_.end() ? std::vector<std::string>() : it->second.markedColumns();
}

void MainEditor::clearSort(Grid grid) {
    if (!isSortable(grid))
        return;
    markersOf(grid).clear();
    if (grid == Grid::SVC_TVGridEh || grid == Grid::SVC_Rd_Grid) {
        markersOf(Grid::SVC_TVGridEh).clear();
        markersOf(Grid::SVC_Rd_Grid).clear();
    }
    Table& table = tableOf(grid);
    table.setSortFields("");
    table.sortDefault();
}

void MainEditor::reapplySorts() {
    for (Table* table : {&dm_.SatelliteTable, &dm_.TrTable, &dm_.ServiceTable})
        if (!table->sortFields().empty())
            table->sortDefault();
}

// ---------------------------------------------------------------- row appearance

bool MainEditor::isRowBold(Grid grid, int visibleRow) const {
    switch (grid) {
        case Grid::SatDBGrid: {
            const Value lnb = dm_.SatelliteTable.valueAt(visibleRow, *dm_.SatelliteTableLnb_Index);
            return !lnb.isNull() && lnb.asInteger() >= 0 && lnb.asInteger() < kLnbLimit;
        }
        case Grid::LNBDBGrid:
            return dm_.LnbTable.valueAt(visibleRow, dm_.LnbTable.field("Used")).asBoolean();
        case Grid::TpDBGrid:
            return dm_.TrTable.valueAt(visibleRow, *dm_.TrTableUsed).asBoolean();
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid: {
            // Bits 16 to 31 are receiver data, not groups.
            const auto favIdx = static_cast<std::uint32_t>(
                dm_.ServiceTable.valueAt(visibleRow, *dm_.ServiceTableFavIdx).asInteger());
            return (favIdx & 0xFFFFu) != 0;
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------- keyboard operations

std::optional<std::string> MainEditor::questionBeforeKey(Grid grid, GridKey key) const {
    if (grid == Grid::DBGridEh1 && key == GridKey::CtrlDelete && dm_.AlarmTable.hasCurrent())
        return currentLanguageTexts().text(UiText::DeleteRecordQuestion);
    return std::nullopt;
}

bool MainEditor::gridKeyPressed(Grid grid, GridKey key) {
    const bool adds = key == GridKey::Insert || key == GridKey::DownOnLastRow;
    switch (grid) {
        case Grid::SatDBGrid:
            if (adds)
                return false;
            TBXItem17Click();
            return true;
        case Grid::TpDBGrid:
            if (adds)
                dm_.TrTable.append();  // posted when the user leaves the row
            else
                TBXItem5Click();
            return true;
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            if (adds)
                return false;
            TBXItem2Click();
            return true;
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            if (!adds)
                TBXItem6Click();
            else if (dm_.GroupFavTable.hasCurrent())
                GrFavItemClick(TDM_V2x::currentCode(dm_.GroupFavTable));
            return true;
        case Grid::DBGridEh1:
            if (key == GridKey::Insert) {
                dm_.AlarmTable.insert();
            } else if (key == GridKey::DownOnLastRow) {
                dm_.AlarmTable.append();
            } else if (dm_.AlarmTable.hasCurrent()) {
                CommandScope command(dm_.journal(), "Delete timer");
                dm_.AlarmTable.deleteRecord();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace mivora
