#pragma once

#include "database/CodeIndex.h"
#include "database/ColumnStore.h"
#include "database/CountTree.h"
#include "database/Field.h"
#include "database/FilterExpression.h"
#include "database/ReplayTarget.h"
#include "database/TableObserver.h"
#include "database/Value.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mivora {

class DataSource;

enum class TableState { Inactive, Browse, Edit, Insert };

// The record to come back to, by its identity.
struct Bookmark {
    RowId row = kNoRow;
    bool isValid() const { return row != kNoRow; }
};

class Table;

// The ids of a table's rows in the current order, all of them or those the
// filter passes; reading them moves nothing.
class RowRange {
public:
    class iterator {
    public:
        using value_type = RowId;
        using difference_type = std::ptrdiff_t;
        RowId operator*() const;
        iterator& operator++();
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        friend class RowRange;
        iterator(const Table* table, std::size_t index, bool visibleOnly)
            : table_(table), index_(index), visibleOnly_(visibleOnly) {}
        void skip();
        const Table* table_;
        std::size_t index_;
        bool visibleOnly_;
    };
    iterator begin() const;
    iterator end() const;

private:
    friend class Table;
    RowRange(const Table* table, bool visibleOnly) : table_(table), visibleOnly_(visibleOnly) {}
    const Table* table_;
    bool visibleOnly_;
};

// One row as the calculation handler sees it: stored and lookup values can be
// read, calculated fields are set. The per-field handler reads through one
// that has no calculated record: a calculated field read there is worked out alone.
class CalcRecord {
public:
    Value get(const Field& field) const;
    void set(const Field& field, const Value& value);

private:
    friend class Table;
    // The row is the edit buffer when one is given, else the stored row in slot.
    CalcRecord(const Table& table, const std::vector<Value>* buffer, ColumnStore::Slot slot,
               std::vector<Value>* calculated)
        : table_(table), buffer_(buffer), slot_(slot), calculated_(calculated) {}
    const Table& table_;
    const std::vector<Value>* buffer_;
    ColumnStore::Slot slot_;
    std::vector<Value>* calculated_;
};

// An in-memory table with a cursor, in the manner of a database dataset:
// records are appended, edited and posted through the current record, a
// filter text hides records, and views are told of every change.
//
// Rows are named four ways: by id (RowId, the identity that every read and write by
// row takes), by place (1-based over all rows in the current order, hidden ones
// included: RecNo, MoveRecord), by visible row (0-based among the rows the filter
// passes: the views) and by Code (the key that references between tables hold).
// rowIdAtPlace, rowIdAt and rowIdByCode turn the others into ids. What is not there
// reads as nothing: kNoRow for an id, -1 for a place or a visible row, a null Value.
class Table {
public:
    // Tests only: the generation the next opening of any table takes, so that the wrap of
    // generations can be reached without 2^32 openings.
    static void setNextGeneration(std::uint64_t generation);
    explicit Table(std::string name);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& name() const { return name_; }

    // ================================================================ definition
    // Before the table is opened.
    Field& addField(FieldDef def);
    Field& field(std::string_view name) const;  // throws DatabaseError when unknown
    Field* findField(std::string_view name) const;
    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
    // The auto-increment key field, or null when the table has none.
    Field* codeField() const {
        return codeIndexField_ < 0 ? nullptr
                                   : fields_[static_cast<std::size_t>(codeIndexField_)].get();
    }
    // Only filterable tables hide records; on the others a filter text is kept but has no effect.
    void setFilterable(bool filterable) { filterable_ = filterable; }
    bool isFilterable() const { return filterable_; }
    // Keeps the rows by the value of this field, so that a filter "Field = n"
    // touches only the rows concerned.
    void addFilterIndex(std::string_view fieldName);
    void setIndexName(std::string name) { indexName_ = std::move(name); }
    const std::string& indexName() const { return indexName_; }
    void setChangeRecorder(ChangeRecorder* recorder) { recorder_ = recorder; }

    // ================================================================ the dataset
    // What the record rules and the commands work through: the current record, its
    // state, and the events. Moving the cursor first posts a pending edit.

    // --- open and close: closing discards every record, opening restarts numbering.
    void open();
    void close();
    bool isOpen() const { return cursor_.state != TableState::Inactive; }
    TableState state() const { return cursor_.state; }
    bool isEditing() const {
        return cursor_.state == TableState::Edit || cursor_.state == TableState::Insert;
    }

    // --- records. Writing with the record rules: append or edit, set the fields
    // (Field::setValue, which runs the field's on-change), post (before-post and
    // after-post run, the change is recorded).
    void append();  // new record at the end, in insert state
    void insert();  // new record before the current one, in insert state
    bool edit();    // current record into edit state; false when there is none
    void post();    // throws DatabaseError when the Code is taken
    void cancel();
    void deleteRecord();  // does nothing without a current record; before-delete runs first
    // The stored fields of the pending edit that differ from the row (every stored field of
    // a row being inserted), in field order; empty without a pending edit.
    std::vector<int> pendingFields() const;
    // A row being inserted, or one edited to other values: what posting would record.
    bool hasPendingChange() const {
        return cursor_.state == TableState::Insert ||
               (cursor_.state == TableState::Edit && !pendingFields().empty());
    }
    // The values being edited or inserted, as typed; null without a pending edit.
    const std::vector<Value>* pendingValues() const { return isEditing() ? &buffer_ : nullptr; }
    // A row being inserted: the 1-based place in the row order it takes when posted.
    int pendingInsertPlace() const;
    // Grows with every value written to a pending edit and when one begins or ends, so that
    // a copy of the table can tell whether it is still current.
    std::uint64_t editRevision() const { return editRevision_; }

    // --- the cursor. Every move runs after-scroll.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return cursor_.eof; }
    bool bof() const { return cursor_.bof; }
    bool locate(const Field& field, const Value& value);
    bool locate(std::string_view fieldName, const Value& value);
    // Makes the row current as a user's move does; false when the row is gone or hidden.
    bool makeCurrent(RowId id);
    void refresh();
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark& bookmark);
    // The current record's id; kNoRow without one and for a row being inserted, which
    // has no id until it is posted.
    RowId currentRowId() const;
    bool hasCurrent() const {
        return cursor_.current != nullptr || cursor_.state == TableState::Insert;
    }
    // The place of the current record (the row being inserted: the place it takes);
    // -1 without a current record.
    int recNo() const;
    int recordCount() const;  // records that pass the filter
    int totalCount() const { return order_.live.total(); }
    bool isEmpty() const { return recordCount() == 0; }

    // --- filter
    const std::string& filter() const { return filterText_; }
    void setFilter(const std::string& text);  // throws FilterError, keeping the old filter
    FilterExpression parseFilter(const std::string& text) const;

    // --- sorting
    void setSortFields(std::string fields) { sortFields_ = std::move(fields); }
    const std::string& sortFields() const { return sortFields_; }
    void setSortDescending(bool descending) { sortDescending_ = descending; }
    bool sortDescending() const { return sortDescending_; }
    // Shows the records ordered by the sort fields; no sort fields restores the row order.
    void sortDefault();
    bool isSorted() const { return order_.sorted; }
    // The order of texts in a sort: given the distinct texts of a sort key, a rank for
    // each (equal ranks sort as equal). Without it texts sort by their bytes.
    using TextRanking = std::function<std::vector<std::uint32_t>(const std::vector<std::string>&)>;
    void setTextRanking(TextRanking ranking) { textRanking_ = std::move(ranking); }

    // --- moving records in the row order of an unsorted table: the record at place from
    // goes before the one at place to (the count + 1: to the end); false when nothing moves.
    bool moveRecord(int from, int to);
    bool moveCurRecord(int to) { return moveRecord(recNo(), to); }
    // The moves, in order, as moveRecord makes and records them one by one,
    // with the row order rebuilt and the views told once, so that reordering
    // thousands of rows stays cheap. Returns the moves that moved a row.
    int moveRecords(const std::vector<std::pair<int, int>>& moves);

    // --- events
    std::function<void(Table&)> afterInsert;
    std::function<void(Table&)> beforePost;
    // After a post stored the row: whether it is new, and the fields it changed.
    std::function<void(Table&, bool inserted, const std::vector<int>& changedFields)> afterPost;
    std::function<void(Table&)> afterScroll;
    std::function<void(Table&)> beforeDelete;
    std::function<void(CalcRecord&)> onCalcFields;
    // The per-field form: the value of one calculated field. When set, reading
    // a calculated field asks for that field alone, not for a whole record.
    std::function<Value(const CalcRecord&, const Field&)> onCalcField;

    // ================================================================ rows by id
    // Reading and writing rows without moving the cursor.

    // --- naming rows
    RowId rowIdAtPlace(int place) const;  // kNoRow outside 1 to totalCount()
    RowId rowIdAt(int visibleRow) const;  // kNoRow outside the visible rows
    RowId rowIdByCode(std::int64_t code) const;
    int placeOfRow(RowId id) const;         // -1 when the row is gone
    int visibleIndexOfRow(RowId id) const;  // -1 when gone or hidden
    bool containsRow(RowId id) const { return rowById(id) != nullptr; }
    bool containsCode(std::int64_t code) const { return ids_.byCode.count(code) != 0; }
    // Every row in the current order, or those the filter passes.
    RowRange rows() const { return RowRange(this, false); }
    RowRange visibleRows() const { return RowRange(this, true); }

    // --- reading. valueOf is the read: any field (stored, lookup, calculated) as the
    // views show it, the row being edited showing its pending values; null when the row
    // is gone.
    Value valueOf(RowId id, const Field& field) const;
    // The same as stored, a pending edit left aside: what the rules of other rows see.
    Value storedValue(RowId id, const Field& field) const;
    // The stored text of a text field without a copy (for long lists), valid until the
    // table changes; empty when the row is gone or the text is null.
    std::string_view storedText(RowId id, const Field& field) const;
    // Every stored value of the row (to copy it whole), or nothing when it is gone.
    std::optional<std::vector<Value>> storedValues(RowId id) const;
    // Searches a stored record (or the one being inserted) whose field equals key.
    Value lookup(const std::string& keyField, const Value& key,
                 const std::string& resultField) const;

    // --- writing. Changes one stored field (not the Code) of the row, recorded, without
    // record rules: for the rules themselves, which must reach rows the filter hides.
    // A row being edited takes the value into its pending edit. False when the row is gone.
    bool setValueOf(RowId id, const Field& field, const Value& value);

    // ================================================================ views
    // What a grid bound through a DataSource reads and does; views are told of every
    // change (ViewChange) unless disabled.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }
    int visibleIndexOfCurrent() const;  // -1 without a current row
    // Makes the visible row current (a pending edit is posted first); false outside them.
    bool moveToVisibleRow(int visibleRow);
    // A filter of the caller's beside the filter text: a row is visible when both pass.
    // It is asked again for every inserted or changed row.
    using RowPredicate = std::function<bool(const Table&, RowId)>;
    void setRowPredicate(RowPredicate predicate);
    void clearRowPredicate() { setRowPredicate(nullptr); }
    bool hasRowPredicate() const { return static_cast<bool>(predicate_); }
    const RowPredicate& rowPredicate() const { return predicate_; }

    // ================================================================ loading and switching
    // Rows with their stored values, without the insert state, events or notifications
    // of views (detach them, or reset them after). The Code given is kept and numbering
    // continues after the largest. Throws DatabaseError when the Code is taken. The
    // cursor does not move.
    void reserve(std::size_t rows);
    RowId appendLoaded(const std::vector<Value>& values);
    // The same from values put together in the table's own layout.
    RowId appendLoaded(const ColumnStore::RowImage& row);
    ColumnStore::RowImage rowImage() const { return ColumnStore::RowImage(storage_.columns); }
    ColumnStore::FieldPlace imagePlace(const Field& field) const {
        return storage_.columns.placeOf(field.index());
    }
    // The Code the next new record gets.
    std::int64_t nextCode() const { return ids_.nextCode; }
    // Removes every row, the last first, each as a recorded removal at its place and
    // without record rules; the cursor follows as its row goes. With appendLoaded, what
    // replacing the whole contents takes (the caller keeps the references between the
    // tables whole). Ids and numbering go on.
    void removeAllRows();
    // Exchanges every row, with the cursor, the row order and the ids, with
    // another table of the same fields; each keeps its definition, filter,
    // views and events. The views of both get a Reset. Pending edits are posted first.
    void swapContents(Table& other);

private:
    // The current record's values, for Field; the views' list, for DataSource.
    friend class Field;
    friend class DataSource;
    Value currentValue(const Field& field) const;
    void setCurrentValue(const Field& field, Value value);
    void addDataSource(DataSource* source);
    void removeDataSource(DataSource* source);

    // Replaying recorded changes (see ReplayTarget): reached only through replay_,
    // which the table hands to its recorder alone.
    friend class ChangeRecorder;
    class Replay final : public ReplayTarget {
    public:
        explicit Replay(Table& table) : table_(table) {}
        bool restoreRow(RowId id, std::vector<Value> values, int place,
                        std::uint64_t seq) override {
            return table_.restoreRow(id, std::move(values), place, seq);
        }
        void restoreRows(std::vector<RestoredRow> rows) override {
            table_.restoreRows(std::move(rows));
        }
        bool dropRow(RowId id) override { return table_.dropRow(id); }
        bool replaceFields(RowId id, const std::vector<std::pair<int, Value>>& fields) override {
            return table_.replaceFields(id, fields);
        }
        bool moveRowToPlace(RowId id, int place) override {
            return table_.moveRowToPlace(id, place);
        }
        int moveRecords(const std::vector<std::pair<int, int>>& moves) override {
            return table_.moveRecords(moves);
        }
        void restoreNextCode(std::int64_t next) override { table_.ids_.nextCode = next; }
        bool isSorted() const override { return table_.isSorted(); }
        std::string fieldName(int fieldIndex) const override {
            return table_.fields_.at(static_cast<std::size_t>(fieldIndex))->name();
        }
        bool holdsRow(RowId id) const override { return table_.containsRow(id); }
        std::int64_t nextCode() const override { return table_.ids_.nextCode; }
        std::string tableName() const override { return table_.name_; }

    private:
        Table& table_;
    };
    using RestoredRow = ReplayTarget::RestoredRow;
    bool restoreRow(RowId id, std::vector<Value> values, int place, std::uint64_t seq);
    void restoreRows(std::vector<RestoredRow> rows);
    bool dropRow(RowId id);
    bool replaceFields(RowId id, const std::vector<std::pair<int, Value>>& fields);
    bool moveRowToPlace(RowId id, int place);

    // The same with the fields of this table resolved; null fields find nothing.
    Value lookup(const Field* keyField, const Value& key, const Field* resultField) const;
    friend class CalcRecord;
    friend class RowRange;
    // A row's place and identity; its values are in storage_.columns at slot.
    struct Row {
        std::uint64_t seq = 0;       // row order key
        std::uint32_t pos = 0;       // index in order_.rows
        ColumnStore::Slot slot = 0;  // of its values in storage_.columns
        std::uint32_t idSlot = 0;    // its id without the table's generation
        bool passes = true;
    };
    RowId idOf(const Row* row) const { return (ids_.generation << kIdSlotBits) | row->idSlot; }
    static void setId(Row* row, RowId id) {
        row->idSlot = static_cast<std::uint32_t>(id & ((RowId(1) << kIdSlotBits) - 1));
    }
    // Where a row's values are read: the edit buffer, or the stored row.
    struct RowRef {
        const std::vector<Value>* buffer = nullptr;
        ColumnStore::Slot slot = 0;
    };
    using FieldUpdate = ChangeRecorder::FieldUpdate;

    // A row holding the values, with an id and place still to be given.
    template <typename Values>
    Row* newRow(const Values& values);
    // The Code in a row's values or in a stored row, when the table numbers its rows.
    std::optional<std::int64_t> codeIn(const std::vector<Value>& values) const;
    std::optional<std::int64_t> storedCode(const Row* row) const;
    void indexCode(Row* row, std::int64_t code) {  // numbering goes on after it
        ids_.byCode[code] = row;
        ids_.nextCode = std::max(ids_.nextCode, code + 1);
    }
    void checkCodeFree(bool hasCode, std::int64_t code) const {
        if (hasCode && ids_.byCode.count(code))
            refuseTakenCode(code);
    }
    [[noreturn]] void refuseTakenCode(std::int64_t code) const;
    RowId addLoadedRow(Row* raw, bool hasCode, std::int64_t code);
    void releaseRow(Row* row);
    static RowRef stored(const Row* row) { return {nullptr, row->slot}; }
    static RowRef pending(const std::vector<Value>& buffer) { return {&buffer, 0}; }
    Value rowValue(const RowRef& ref, int fieldIndex) const {
        return ref.buffer ? (*ref.buffer)[static_cast<std::size_t>(fieldIndex)]
                          : storage_.columns.get(ref.slot, fieldIndex);
    }
    std::vector<Value> valuesOf(const Row* row) const { return storage_.columns.row(row->slot); }
    bool recording() const { return recorder_ && recorder_->isRecording(); }
    // The stored fields where values differs from the row, with both values.
    std::vector<FieldUpdate> differences(const Row* row, std::vector<Value>& values) const;
    void applyUpdates(Row* row, std::vector<FieldUpdate> updates);

    Row* rowById(RowId id) const;
    static std::uint64_t takeGeneration();
    RowId newRowId() {
        if (ids_.rows.size() >= std::numeric_limits<std::uint32_t>::max())
            refuseMoreRows();
        ids_.rows.push_back(nullptr);
        return (ids_.generation << kIdSlotBits) | static_cast<RowId>(ids_.rows.size());
    }
    [[noreturn]] void refuseMoreRows() const;
    void registerRow(Row* row) { ids_.rows[row->idSlot - 1] = row; }
    bool rowPasses(const Row& row) const { return everyRowPasses() || filterPasses(row); }
    bool filterPasses(const Row& row) const;
    // Puts the row at index `at` of the current order (the end: appended). A
    // sorted table gives it sortedSeq, or the next key.
    void insertRowAt(Row* row, std::size_t at, const std::uint64_t* sortedSeq) {
        if (at < order_.rows.size())
            return insertRowInside(row, at, sortedSeq);
        if (order_.sorted)
            giveSortedSeq(row, sortedSeq);
        else
            row->seq = order_.nextSeq++;
        row->pos = static_cast<std::uint32_t>(order_.rows.size());
        order_.rows.push_back(row);
        order_.live.pushBack(true);
        order_.visible.pushBack(row->passes);
    }
    void insertRowInside(Row* row, std::size_t at, const std::uint64_t* sortedSeq);
    void giveSortedSeq(Row* row, const std::uint64_t* sortedSeq) {
        row->seq = sortedSeq ? *sortedSeq : order_.nextSeq;
        order_.nextSeq = std::max(order_.nextSeq, row->seq + 1);
    }
    void reapplyFilter();
    void rankTexts(std::vector<std::vector<Value>>& sortKeys, std::size_t keyCount) const;
    void cancelForReplay();
    Row* reviveRow(RowId id, const std::vector<Value>& values, std::uint64_t seq);
    void finishRestoring(const std::vector<Row*>& restored);

    Row* rowAtVisible(int visibleRow) const;
    Value valueOfRow(const RowRef& row, const Field& field) const;
    Value calculated(const RowRef& row, const Field& field) const;
    void postIfEditing();
    void storePending();  // the body of post, after the before-post event
    void beginNew(bool append);
    void scrolled();
    Row* nextVisibleAfter(std::size_t pos) const;
    Row* previousVisibleBefore(std::size_t pos) const;
    Row* firstVisible() const;
    Row* lastVisible() const;
    int visibleIndexOf(const Row* row) const;
    void removeRow(Row* row);
    void compact();
    void maybeCompact();
    void rebuildTrees();
    void placeCursorNear(std::size_t pos);
    void notifyViews(const ViewChange& change);
    void tellViews(const ViewChange& change);  // even while the views are disabled
    bool viewsListening() const { return disableCount_ == 0 && !sources_.empty(); }
    bool everyRowPasses() const { return !predicate_ && (!filterable_ || filter_.isEmpty()); }
    void record(const ChangeRecorder::RowChange& change);
    // Groups what one operation changes, in this table and through its rules in others.
    struct OperationScope {
        // Nothing to group while the recorder keeps nothing (a load).
        explicit OperationScope(ChangeRecorder* recorder)
            : recorder_(recorder && recorder->isRecording() ? recorder : nullptr) {
            if (recorder_)
                recorder_->beginOperation();
        }
        ~OperationScope() {
            if (recorder_)
                recorder_->endOperation();
        }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;
        ChangeRecorder* recorder_;
    };
    bool resolveLookups();  // whether every lookup found its fields, for good
    void indexRow(Row* row) {
        if (indexes_.built != 0)
            indexRowInFilters(row);
    }
    void indexRowInFilters(Row* row);
    void unindexRow(Row* row);
    bool applyFilterFromIndex();
    const Row* findStored(int fieldIndex, const Value& key) const;

    // The definition: it stays with the table.
    std::string name_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::unordered_map<std::string, Field*> fieldsByName_;
    int codeIndexField_ = -1;  // the auto-increment key field
    bool filterable_ = false;
    std::string indexName_;
    // What follows from the fields stays while they do: a reopen keeps the lookups found
    // (a field, once there, stays).
    bool lookupsResolved_ = false;
    // Resolved when the table opens, so that reading a lookup field searches no names.
    struct LookupBinding {
        int keyIndex = -1;
        const Field* lookupKey = nullptr;
        const Field* lookupResult = nullptr;
    };
    std::vector<LookupBinding> lookups_;

    // The contents, in five parts that swapContents exchanges whole: whatever is added
    // to them goes with the rows.
    //
    // Where the rows live: their values in columns, their places and ids in Rows.
    struct Storage {
        ColumnStore columns;
        // The store's columns follow from the fields and stay while they do (close()
        // only empties them).
        bool columnsDefined = false;
        // Rows live in chunks that go in one go when the table closes; a removed
        // row waits in freeRows for the next new one, with its slot.
        // A chunk holds as many rows as were made before it (16 to 4,096), or what
        // a reserve asked for, so that small tables stay small.
        std::vector<std::unique_ptr<Row[]>> chunks;
        std::size_t rowsMade = 0;
        std::size_t chunkRows = 0;
        std::size_t rowsLeftInChunk = 0;
        std::size_t reservedRows = 0;
        std::vector<Row*> freeRows;
    };
    // The current order, with the counts of live and visible rows over it.
    struct Order {
        std::vector<Row*> rows;  // null = deleted
        CountTree live;
        CountTree visible;
        std::size_t holes = 0;
        std::uint64_t nextSeq = 0;  // the next row order key
        bool sorted = false;        // shown in the order of the sort fields
        // Where removed rows stood, while their holes are still in rows.
        std::unordered_map<RowId, std::size_t> graveyard;
    };
    // Ids: the high 32 bits name this table's contents since they were opened (a
    // generation, 1 to 2^32 - 1, wrapping back to 1), the low 32 bits index rows.
    static constexpr int kIdSlotBits = 32;
    struct Identities {
        std::uint64_t generation = 0;
        std::vector<Row*> rows;
        CodeIndex<Row> byCode;
        std::int64_t nextCode = 0;
    };
    struct Cursor {
        TableState state = TableState::Inactive;
        Row* current = nullptr;
        bool eof = true;
        bool bof = true;
    };
    // The rows by value of one field; each row knows its place in its bucket
    // (by slot), so that taking it out costs no search.
    struct FilterIndex {
        bool built = false;
        std::unordered_map<std::int64_t, std::vector<Row*>> buckets;
        std::vector<std::uint32_t> placeInBucket;
        void add(Row* row, std::int64_t v);
        void remove(Row* row, std::int64_t v);
    };
    struct Indexes {
        std::unordered_map<int, FilterIndex> byField;  // by field index
        int built = 0;
    };
    Storage storage_;
    Order order_;
    Identities ids_;
    Cursor cursor_;
    Indexes indexes_;

    // The pending edit: posted before the contents are switched.
    std::vector<Value> buffer_;
    Row* insertBefore_ = nullptr;  // insert state: null = append
    std::uint64_t editRevision_ = 0;

    // How the table is shown: it stays with the table and judges whatever rows it holds.
    std::string filterText_;
    FilterExpression filter_;
    RowPredicate predicate_;
    std::string sortFields_;
    bool sortDescending_ = false;
    TextRanking textRanking_;

    int disableCount_ = 0;
    std::vector<DataSource*> sources_;
    ChangeRecorder* recorder_ = nullptr;

    mutable std::vector<Value> calcScratch_;
    mutable bool calculating_ = false;
    Replay replay_{*this};
};

}  // namespace mivora
