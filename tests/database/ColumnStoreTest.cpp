#include "database/ColumnStore.h"
#include "database/Table.h"

#include <gtest/gtest.h>

#include <random>

using namespace mivora;

namespace {

// A table only to declare fields; the store is driven directly.
struct Columns {
    Table table{"T"};
    ColumnStore store;
    void add(const char* name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data) {
        FieldDef def;
        def.name = name;
        def.type = type;
        def.size = size;
        def.kind = kind;
        table.addField(def);
    }
    Columns() {
        add("I", FieldType::Integer);
        add("F", FieldType::Float);
        add("B", FieldType::Boolean);
        add("S", FieldType::Text, 4);
        add("L", FieldType::Integer, 0, FieldKind::Calculated);
        add("T", FieldType::Text);
        store.define(table.fields());
    }
};

}  // namespace

// Each value comes back with its type, a null stays apart from 0, false and
// the empty text, and a field without a column holds nothing.
TEST(ColumnStore, ValuesComeBackTypedAndNullsStayNull) {
    Columns c;
    const auto full = c.store.appendRow(
        {Value(-7), Value(2.5), Value(true), Value("ab"), Value(9), Value(std::string(300, 'x'))});
    const auto zero =
        c.store.appendRow({Value(0), Value(0.0), Value(false), Value(""), Value(), Value("")});
    const auto empty = c.store.appendRow({});
    EXPECT_EQ(c.store.row(full),
              (std::vector<Value>{Value(-7), Value(2.5), Value(true), Value("ab"), Value(),
                                  Value(std::string(300, 'x'))}));
    EXPECT_EQ(c.store.row(zero), (std::vector<Value>{Value(0), Value(0.0), Value(false), Value(""),
                                                     Value(), Value("")}));
    EXPECT_EQ(c.store.row(empty), std::vector<Value>(6));
    EXPECT_TRUE(c.store.equals(zero, 0, Value(0)));
    EXPECT_FALSE(c.store.equals(empty, 0, Value(0)));
    EXPECT_FALSE(c.store.equals(full, 2, Value(1)));  // a number is not a flag
}

// Values are brought to the field's type as the field would: texts cut to its
// size, numbers of another kind converted; an integer beyond 32 bits widens the
// column without changing the values already there.
TEST(ColumnStore, WritesAreBroughtToTheFieldsTypeAndIntegersWiden) {
    Columns c;
    const auto a = c.store.appendRow({Value(2147483647), Value(3), Value(1), Value("abcdefgh")});
    EXPECT_EQ(c.store.row(a)[1], Value(3.0));
    EXPECT_EQ(c.store.row(a)[2], Value(true));
    EXPECT_EQ(c.store.row(a)[3], Value("abcd"));
    const auto b = c.store.appendRow({Value(-5)});
    c.store.set(b, 0, Value(std::int64_t(1) << 40));
    EXPECT_EQ(c.store.get(a, 0), Value(2147483647));
    EXPECT_EQ(c.store.get(b, 0), Value(std::int64_t(1) << 40));
    c.store.set(b, 0, Value(std::int64_t(-1) << 40));
    EXPECT_EQ(c.store.get(b, 0), Value(std::int64_t(-1) << 40));
    // A row that widens the column as it is appended keeps its own value.
    Columns d;
    const auto small = d.store.appendRow({Value(1)});
    const auto large = d.store.appendRow({Value(std::int64_t(1) << 35)});
    const auto after = d.store.appendRow({Value(2)});
    EXPECT_EQ(d.store.get(small, 0), Value(1));
    EXPECT_EQ(d.store.get(large, 0), Value(std::int64_t(1) << 35));
    EXPECT_EQ(d.store.get(after, 0), Value(2));
    c.store.clearSlot(a);
    EXPECT_EQ(c.store.row(a), std::vector<Value>(6));
}

// Rewriting texts many times leaves old bytes behind; the buffer is compacted
// without losing or mixing up any text.
TEST(ColumnStore, ManyTextEditsKeepEveryTextRight) {
    Columns c;
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        expected.push_back("row " + std::to_string(i));
        c.store.appendRow({Value(), Value(), Value(), Value(), Value(), Value(expected.back())});
    }
    std::mt19937 random(3);
    for (int step = 0; step < 20000; ++step) {
        const auto slot = static_cast<ColumnStore::Slot>(random() % expected.size());
        if (random() % 10 == 0) {
            c.store.set(slot, 5, Value());
            expected[slot].clear();
        } else {
            expected[slot] = std::string(random() % 40, static_cast<char>('a' + step % 26));
            c.store.set(slot, 5, Value(expected[slot]));
        }
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto slot = static_cast<ColumnStore::Slot>(i);
        if (c.store.isNull(slot, 5))
            EXPECT_TRUE(expected[i].empty());
        else
            EXPECT_EQ(c.store.text(slot, 5), expected[i]) << "slot " << i;
    }
}

// A row put together as an image, by the typed setters or by values, is stored
// exactly as the same values appended as a row of Values: types brought to the
// field's, nulls, texts cut, a column widened by the image's row and the rows after.
// Every other row is set by places worked out beforehand, its texts not copied.
TEST(ColumnStore, ARowImageStoresWhatTheSameValuesStore) {
    const std::vector<std::vector<Value>> rows = {
        {Value(-7), Value(2.5), Value(true), Value("ab"), Value(9), Value("t")},
        {Value(), Value(), Value(), Value(), Value(), Value()},
        {Value(3), Value(4), Value(1), Value(12345), Value(), Value(std::string(300, 'x'))},
        {Value("42"), Value("1.5"), Value("x"), Value(false), Value(), Value(2.25)},
        {Value(std::int64_t(1) << 40), Value(), Value(false), Value("abcdefgh"), Value(), Value()},
        {Value(5), Value(-0.5), Value(), Value(""), Value(), Value("")},
    };
    Columns byValues, byImage;
    ColumnStore::RowImage image(byImage.store);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<Value>& values = rows[r];
        const bool byPlace = r % 2 == 1;
        image.clear();
        for (int field = 0; field < static_cast<int>(values.size()); ++field) {
            const Value& v = values[static_cast<std::size_t>(field)];
            const ColumnStore::FieldPlace place = byImage.store.placeOf(field);
            if (const std::int64_t* x = v.integerIf())
                byPlace ? image.setInteger(place, *x) : image.setInteger(field, *x);
            else if (const bool* b = v.booleanIf())
                byPlace ? image.setFlag(place, *b) : image.setFlag(field, *b);
            else if (const std::string* s = v.textIf())
                byPlace ? image.setLastingText(place, *s) : image.setText(field, *s);
            else
                image.set(field, v);
        }
        const auto expected = byValues.store.appendRow(values);
        const auto slot = byImage.store.appendRow(image);
        ASSERT_EQ(slot, expected);
    }
    for (ColumnStore::Slot slot = 0; slot < rows.size(); ++slot)
        EXPECT_EQ(byImage.store.row(slot), byValues.store.row(slot)) << "row " << slot;
    // What the image holds reads back as the store would give it.
    EXPECT_EQ(image.get(0), Value(5));
    EXPECT_EQ(image.get(2), Value());
    EXPECT_EQ(image.get(4), Value());  // no column
    std::int64_t code = 0;
    EXPECT_TRUE(image.integerAt(0, code));
    EXPECT_EQ(code, 5);
    image.setInteger(0, std::int64_t(1) << 33);
    EXPECT_EQ(image.get(0), Value(std::int64_t(1) << 33));
    image.setNull(0);
    EXPECT_TRUE(image.isNull(0));
    EXPECT_FALSE(image.integerAt(0, code));
}
