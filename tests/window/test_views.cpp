// Page filters, the follow-the-selection filter, sorting, bold rows, positions, drags,
// keyboard operations and the timer page of the real main window.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "editor/MainEditor.h"
#include "window/SpinEditItem.h"
#include "window/TableModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <tuple>
#include <vector>

using namespace mivora;

namespace {

// Eight satellites (the first with an LNB), five transponders, TV and radio services,
// one favourite, two timers.
void viewsDatabase(DemoBuilder& b) {
    // Groups, satellites, transponders and services come in dependency order, because the later
    // calls take the indexes returned by the earlier ones.
    b.addGroups({"Group 1", "Group 2"});
    const auto lnb = b.addLnb({});
    // The names are out of alphabetical order, so a sort by name visibly differs from the stored
    // order: Amos is fourth here but first when sorted, and Yamal is sixth here but last.
    const char* names[] = {"Hotbird", "Astra", "Eutelsat", "Amos",
                           "Turksat", "Yamal", "Badr",     "Nilesat"};
    std::vector<std::int64_t> sats;
    // The satellite's number and position both follow i. Satellites other than Hotbird get 255 as
    // LNB, which lies outside the 0 to 66 that boldRows counts as set, so they stay plain.
    for (int i = 0; i < 8; ++i)
        sats.push_back(b.addSatellite(names[i], i, i == 0 ? lnb : 255));
    // Transponders are numbered from 0 in the order added, across satellites: Eutelsat owns 3
    // (V-four) and 4 (H-five), which is why a filter on H-five reads TpIdx=4. The fourth argument
    // is the polarisation, 1 for H and 0 for V, as the names show.
    const auto tp0 = b.addTransponder(sats[0], 11494, 22000, 1, 1, 1, "H-one");
    b.addTransponder(sats[0], 10700, 22000, 0, 1, 2, "V-two");
    const auto tp2 = b.addTransponder(sats[1], 12000, 27500, 1, 1, 3, "H-three");
    const auto tp3 = b.addTransponder(sats[2], 11000, 27500, 0, 1, 4, "V-four");
    b.addTransponder(sats[2], 11100, 27500, 1, 1, 5, "H-five");
    // TV and radio services are interleaved on purpose. The file stores TV first, so after loading
    // the order is A1, A2, E1, B1, AR1, ER1, BR1, and the first radio service stands at place 5.
    // H-five and V-two get no service, so filtering on H-five gives an empty grid.
    b.addService(tp0, {.name = "A1", .svcId = 1});
    b.addService(tp0, {.name = "AR1", .svcId = 2, .radio = true});
    b.addService(tp0, {.name = "A2", .svcId = 3, .favIdx = 1});
    b.addService(tp3, {.name = "E1", .svcId = 4});
    b.addService(tp3, {.name = "ER1", .svcId = 5, .radio = true});
    b.addService(tp2, {.name = "B1", .svcId = 6});
    b.addService(tp2, {.name = "BR1", .svcId = 7, .radio = true});
    // The last argument is the weekday mask, with bit d for day d and Monday as 1: 2 | 32 is
    // Monday and Friday. The second timer has no day set, so its boxes must all be clear.
    b.addTimer(0, 2026, 3, 1, 20, 0, 60, 2, 1, 2 | 32);
    b.addTimer(0, 2026, 3, 2, 21, 0, 30, 1, 0, 0);
}

// Reads the satellite names in the order the table presents them now. An active sort puts
// "<sorted>" in front, so a sorted list cannot compare equal to a physical one even when the names
// happen to be in the same order.
QStringList satelliteOrder(TDM_V2x& dm) {
    QStringList names;
    const bool sorted = dm.SatelliteTable.isSorted();
    for (int row = 0; row < dm.SatelliteTable.recordCount(); ++row)
        names << QString::fromStdString(
            dm.SatelliteTable.valueOf(dm.SatelliteTable.rowIdAt(row), *dm.SatelliteTableName)
                .asText());
    return sorted ? QStringList{QStringLiteral("<sorted>")} + names : names;
}

// Selecting the old text first makes the typed text replace it. No Enter is sent, so the number
// stays pending and the caller decides how it is applied: by a key, by a pause or by leaving the
// field.
void typeInto(SpinEditItem* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Types a number and applies it with Enter.
void enterInto(SpinEditItem* field, const QString& text) {
    typeInto(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Finds a column by its field name, not by its title or a fixed index, so the tests do not depend
// on the order of columns. Gives -1 when the grid has no such field.
int columnOf(DBGrid* grid, const char* field) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->tableModel()->fieldAt(c)->name() == field)
            return c;
    return -1;
}

// Presses the middle of the title, away from the edges where a header starts resizing a column.
// The section position is relative to the header's viewport, which is also the widget that
// receives the mouse events.
void clickTitle(DBGrid* grid, const char* field) {
    const int c = columnOf(grid, field);
    const QRect section(grid->horizontalHeader()->sectionViewportPosition(c), 0,
                        grid->horizontalHeader()->sectionSize(c),
                        grid->horizontalHeader()->height());
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, section.center());
}

// The weekday boxes, Monday first: "x" ticked, "." not.
QString tickedDays(WindowSession& s) {
    QString days;
    // Box d belongs to mask bit d, so the mask 2 | 32 gives "x...x.." and 128 gives "......x".
    for (int d = 1; d <= 7; ++d)
        days += s.find<QCheckBox>(qPrintable(QStringLiteral("DBCheckBoxEh_%1").arg(d)))->isChecked()
                    ? QLatin1Char('x')
                    : QLatin1Char('.');
    return days;
}

ColumnSortMarker markerOf(DBGrid* grid, const char* field) {
    return grid->titles()->marker(columnOf(grid, field));
}

}  // namespace

// Runs its slots in the order they are declared. Every test starts a new window, so changes in
// memory do not carry over, but the file is shared: the test of typed times saves into it. A test
// that needs the original timers must therefore stand before that one.
class TestViews : public QObject {
    Q_OBJECT

private:
    // Holds the database files of this class and deletes them when the test object goes.
    QTemporaryDir files_;
    // Path of the shared database, empty until initTestCase has written it; open() depends on it.
    QString file_;

    // Gives a shown window with the shared file loaded, or null when showing fails. QVERIFY cannot
    // be used here because it returns without a value, so each caller checks the pointer itself.
    std::unique_ptr<WindowSession> open() {
        auto s = std::make_unique<WindowSession>(QStringList{file_});
        s->window().resize(1300, 1000);
        if (!s->show())
            return nullptr;
        // Room for every satellite row.
        auto* satellites = s->find<QDockWidget>("TBXDockablePanel4");
        // The docks are resized after the window is shown, when they have a layout to change. The
        // short wait lets the event loop apply it, since the tests compute click positions from
        // row rectangles.
        s->window().resizeDocks({satellites}, {600}, Qt::Vertical);
        QTest::qWait(20);
        return s;
    }

private slots:
    // A failure here makes Qt Test skip the other tests, so none of them runs without its file.
    void initTestCase() {
        file_ = files_.filePath(QStringLiteral("views.fdu"));
        QVERIFY(writeFduFile(file_, viewsDatabase));
    }

    // Goes through the pages by index and checks both the filter text and the rows it leaves. The
    // TV and radio grids share one service table, so the page switch must change its filter.
    void pageFilters() {
        auto s = open();
        QVERIFY(s);
        auto* pages = s->find<QTabWidget>("PageControl1");
        // No page has been selected yet: the TV filter must already be in force right after the
        // file is opened.
        QCOMPARE(s->column(s->grid("SVC_TVGridEh"), "Name"), (QStringList{"A1", "A2", "E1", "B1"}));
        pages->setCurrentIndex(1);
        QCOMPARE(s->dm().ServiceTable.filter(), std::string("TypCh=0"));
        QCOMPARE(s->column(s->grid("SVC_Rd_Grid"), "Name"), (QStringList{"AR1", "ER1", "BR1"}));
        pages->setCurrentIndex(2);
        QCOMPARE(s->dm().ServiceTable.filter(), std::string());
        // The favourites have their own table and filter, while the service table loses its
        // filter. The group code counts from 0, so this is the first group, and A2 is its one
        // member.
        QCOMPARE(s->dm().FavTable.filter(), std::string("GroupFav_Code=0 and TypCh=1"));
        QCOMPARE(s->column(s->grid("DBGridEh9"), "SeviceName"), QStringList{"A2"});
        s->find<QTabWidget>("glPageControl2")->setCurrentIndex(1);
        QCOMPARE(s->dm().FavTable.filter(), std::string("GroupFav_Code=0 and TypCh=0"));
        pages->setCurrentIndex(3);
        QCOMPARE(s->dm().ServiceTable.filter(), std::string());
        QCOMPARE(s->rows(s->grid("DBGridEh1")), 2);
    }

    // With the filter on, a press on a satellite restricts transponders and services to it, and a
    // press on a transponder narrows the services further. The type condition of the current page
    // is joined to either one. Filter strings are compared literally, so their spacing matters:
    // "TypCh = 1" when joined, "TypCh=1" when alone.
    void followTheSelectionFilter() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* sat = s->grid("SatDBGrid");
        DBGrid* tp = s->grid("TpDBGrid");
        DBGrid* tv = s->grid("SVC_TVGridEh");
        // Off: a press filters nothing.
        s->clickRow(sat, 2);
        QCOMPARE(dm.TrTable.filter(), std::string());

        // The action is a toggle. Row 2 was already pressed while it was off, and pressing the
        // same row again must now be enough to filter.
        s->find<QAction>("FilterItem")->trigger();
        s->clickRow(sat, 2);
        QCOMPARE(dm.TrTable.filter(), std::string("SatIdx=2"));
        QCOMPARE(dm.ServiceTable.filter(), std::string("SatIdx=2 and TypCh = 1"));
        // Eutelsat has V-four and H-five. V-four carries E1 and ER1, and the type condition leaves
        // E1.
        QCOMPARE(s->column(tp, "NetName"), (QStringList{"V-four", "H-five"}));
        QCOMPARE(s->column(tv, "Name"), QStringList{"E1"});
        // A new restriction puts the cursor on the first remaining row in both dependent grids.
        QCOMPARE(tp->currentIndex().row(), 0);
        QCOMPARE(tv->currentIndex().row(), 0);
        // Row 1 of the filtered grid is H-five, whose index in the whole table is 4. The filter
        // must use that index and not the visible row.
        s->clickRow(tp, 1);
        QCOMPARE(dm.ServiceTable.filter(), std::string("TpIdx=4 and TypCh = 1"));
        QCOMPARE(s->rows(tv), 0);

        // A page switch gives the plain type filter back.
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(1);
        QCOMPARE(dm.ServiceTable.filter(), std::string("TypCh=0"));
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(0);

        // A satellite without transponders: pressing the empty transponder grid changes nothing.
        s->clickRow(sat, 3);
        QCOMPARE(s->rows(tp), 0);
        QCOMPARE(dm.ServiceTable.filter(), std::string("SatIdx=3 and TypCh = 1"));
        // There is no row to aim at, so the press goes to a fixed point inside the viewport.
        QTest::mouseClick(tp->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(dm.ServiceTable.filter(), std::string("SatIdx=3 and TypCh = 1"));

        // The favourites page leaves the services unfiltered.
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        s->clickRow(sat, 0);
        QCOMPARE(dm.ServiceTable.filter(), std::string());
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(0);

        // Off again: the tables lose their restriction, the TV page still shows TV only.
        s->find<QAction>("FilterItem")->trigger();
        QCOMPARE(dm.ServiceTable.filter(), std::string("TypCh=1"));
        QCOMPARE(dm.TrTable.filter(), std::string());
        QCOMPARE(s->column(tv, "Name"), (QStringList{"A1", "A2", "E1", "B1"}));
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(1);
        // The same round on the radio page: switching the filter off must bring back the radio
        // condition of the page shown, not the TV one.
        s->find<QAction>("FilterItem")->trigger();
        s->clickRow(sat, 0);
        s->find<QAction>("FilterItem")->trigger();
        QCOMPARE(s->column(s->grid("SVC_Rd_Grid"), "Name"), (QStringList{"AR1", "ER1", "BR1"}));
    }

    // Clicks on one title go from ascending to descending to unsorted and then start again. Clicks
    // on a second title extend the sort instead of replacing it.
    void titleClicksSortCumulatively() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* sat = s->grid("SatDBGrid");
        const QStringList physical = satelliteOrder(dm);
        clickTitle(sat, "Name");
        QCOMPARE(markerOf(sat, "Name"), ColumnSortMarker::Ascending);
        QCOMPARE(s->column(sat, "Name").first(), QStringLiteral("Amos"));
        clickTitle(sat, "Name");
        QCOMPARE(markerOf(sat, "Name"), ColumnSortMarker::Descending);
        QCOMPARE(s->column(sat, "Name").first(), QStringLiteral("Yamal"));
        clickTitle(sat, "Name");
        QCOMPARE(markerOf(sat, "Name"), ColumnSortMarker::None);
        // Equal lists also prove that no sort is active, because satelliteOrder would otherwise
        // have put its mark in front.
        QCOMPARE(satelliteOrder(dm), physical);
        clickTitle(sat, "Name");
        QCOMPARE(markerOf(sat, "Name"), ColumnSortMarker::Ascending);

        // A second column adds a key; both show one direction.
        clickTitle(sat, "N");
        // Keys are joined with semicolons in the order their titles were clicked, so Name stays
        // the main key and N decides between equal names.
        QCOMPARE(dm.SatelliteTable.sortFields(), std::string("Name;N"));
        QCOMPARE(markerOf(sat, "N"), ColumnSortMarker::Ascending);
        // The direction belongs to the whole sort: turning N to descending turns Name as well.
        clickTitle(sat, "N");
        QCOMPARE(markerOf(sat, "N"), ColumnSortMarker::Descending);
        QCOMPARE(markerOf(sat, "Name"), ColumnSortMarker::Descending);

        // Nothing moves while a sort is active.
        const QStringList sorted = satelliteOrder(dm);
        // Under a sort the visible place says nothing about the stored place, so a drag and a
        // typed position are both tried and must leave the order alone.
        s->dragRow(sat, 5, 1);
        enterInto(s->find<SpinEditItem>("TBXSpinEditItem3"), QStringLiteral("1"));
        QCOMPARE(satelliteOrder(dm), sorted);

        // A lookup column sorts by its key: V (0) before H (1).
        DBGrid* tp = s->grid("TpDBGrid");
        clickTitle(tp, "Polar_Lookup");
        // The title belongs to the lookup column but the sort key is the stored field. Sorting the
        // shown letters would put H first, so the order below tells the two apart.
        QCOMPARE(dm.TrTable.sortFields(), std::string("Polar"));
        QCOMPARE(s->column(tp, "Polar_Lookup"), (QStringList{"V", "V", "H", "H", "H"}));
    }

    // First checks a few known rows, then compares the bold state of each grid row with a rule
    // worked out here from the raw field value.
    void boldRows() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        const auto bold = [](DBGrid* grid, int row) {
            return grid->model()->index(row, 0).data(TableModel::BoldRole).toBool();
        };
        QVERIFY(!bold(tv, 0));
        QVERIFY(bold(tv, 1));  // A2 is in group 1
        DBGrid* sat = s->grid("SatDBGrid");
        QVERIFY(bold(sat, 0));
        QVERIFY(!bold(sat, 1));
        // Every grid draws each row as the rule of its table says; the others never bold.
        TDM_V2x& dm = s->dm();
        // A service is in a group when one of the low 16 bits is set; higher bits do not count.
        const auto inGroup = [](const Value& favIdx) {
            return (favIdx.asInteger() & 0xFFFF) != 0;
        };
        const auto used = [](const Value& value) {
            return value.asBoolean();
        };
        // An LNB counts as set from 0 to 66. Null and the 255 of the other satellites both fall
        // out.
        const auto lnbSet = [](const Value& lnb) {
            return !lnb.isNull() && lnb.asInteger() >= 0 && lnb.asInteger() < 67;
        };
        // A null field means that no row of the grid may be bold. Its empty rule is not called,
        // because the && below stops at the null field; calling an empty std::function would
        // throw.
        const std::vector<std::tuple<const char*, const Field*, std::function<bool(const Value&)>>>
            rules{{"SatDBGrid", dm.SatelliteTableLnb_Index, lnbSet},
                  {"LNBDBGrid", &dm.LnbTable.field("Used"), used},
                  {"TpDBGrid", dm.TrTableUsed, used},
                  {"SVC_TVGridEh", dm.ServiceTableFavIdx, inGroup},
                  {"SVC_Rd_Grid", dm.ServiceTableFavIdx, inGroup},
                  {"DBGridEh6", nullptr, nullptr},
                  {"DBGridEh9", nullptr, nullptr}};
        // The loop has to run with the TV page current. The radio grid reads the same service
        // table, so it holds the TV rows now and finds A2 bold. On the radio page no service is in
        // a group, and the check for at least one bold row would fail for both service grids.
        for (const auto& [name, field, rule] : rules) {
            DBGrid* grid = s->grid(name);
            const TableModel& model = *grid->tableModel();
            int boldCount = 0;
            for (int row = 0; row < model.rowCount(); ++row) {
                // The grid row is turned into the table's visible row and then into a row id, so
                // the rule sees the value of the very record that the grid draws.
                const bool expected =
                    field && rule(model.table().valueOf(
                                 model.table().rowIdAt(model.visibleRowOf(row)), *field));
                QVERIFY2(bold(grid, row) == expected, name);
                boldCount += expected;
            }
            QVERIFY2(!field || boldCount > 0, name);  // the fixture shows the rule at work
        }

        // The command works on the current satellite, so Hotbird is selected first. Its row must
        // lose the bold as soon as the LNB is cleared.
        s->clickRow(sat, 0);
        s->window().TBXItem18Click();  // Clear LNB
        QVERIFY(!bold(sat, 0));
    }

    // The position field shows the current record's place, counted from 1, while grid rows count
    // from 0. A typed number waits until Enter, a pause or a loss of focus and then moves the
    // current record there.
    void typedPositionsApplyWhenTheUserIsDone() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* sat = s->grid("SatDBGrid");
        auto* field = s->find<SpinEditItem>("TBXSpinEditItem3");
        const QStringList physical = satelliteOrder(dm);
        s->clickRow(sat, 4);  // Turksat at place 5
        QCOMPARE(field->text(), QStringLiteral("5"));
        // The digits of one number do not act one by one; Enter applies it.
        typeInto(field, QStringLiteral("2"));
        QCOMPARE(satelliteOrder(dm), physical);
        QTest::keyClick(field, Qt::Key_Return);
        // Turksat goes from place 5 to 2, and Astra, Eutelsat and Amos each move down by one.
        QCOMPARE(satelliteOrder(dm), (QStringList{"Hotbird", "Turksat", "Astra", "Eutelsat", "Amos",
                                                  "Yamal", "Badr", "Nilesat"}));
        QCOMPARE(field->text(), QStringLiteral("2"));
        QCOMPARE(dm.SatelliteTableN->asInteger(), 5);  // satellite numbers wait for the save
        // A number beyond the list: the last place, never an intermediate "2".
        typeInto(field, QStringLiteral("25"));
        // This is the Enter key of the keypad, a different key code from Return; both must apply
        // the number. 25 is limited to the 8 places of the list.
        QTest::keyClick(field, Qt::Key_Enter);
        QCOMPARE(satelliteOrder(dm), (QStringList{"Hotbird", "Astra", "Eutelsat", "Amos", "Yamal",
                                                  "Badr", "Nilesat", "Turksat"}));
        QCOMPARE(field->text(), QStringLiteral("8"));
        // A pause in typing applies the number too.
        typeInto(field, QStringLiteral("1"));
        // Right after the key the record is still at place 8, which shows that the move waits. The
        // next check polls for up to three seconds until the pause has applied it.
        QCOMPARE(dm.SatelliteTable.recNo(), 8);
        QTRY_COMPARE_WITH_TIMEOUT(dm.SatelliteTable.recNo(), 1, 3000);
        // So does leaving the field, here by a click into the grid.
        typeInto(field, QStringLiteral("3"));
        QTest::mouseClick(sat->viewport(), Qt::LeftButton, {},
                          sat->visualRect(sat->model()->index(6, 0)).center());
        QCOMPARE(satelliteOrder(dm).indexOf(QStringLiteral("Turksat")), 2);
        QCOMPARE(dm.SatelliteTableName->asText(), std::string("Badr"));
        s->clickRow(sat, 2);
        const QStringList order = satelliteOrder(dm);
        // Zero, a letter and a lone minus name no place. They are dropped without a move and
        // without an error dialog.
        for (const char* text : {"0", "x", "-"}) {
            typeInto(field, QLatin1String(text));
            QTest::keyClick(field, Qt::Key_Return);
        }
        QCOMPARE(satelliteOrder(dm), order);
        QVERIFY(s->dialogs().errors.isEmpty());

        // Spin buttons: up moves one place down the list; down at place 1 shows 0 and
        // moves nothing.
        auto* tpField = s->find<SpinEditItem>("TBXSpinEditItem4");
        DBGrid* tp = s->grid("TpDBGrid");
        s->clickRow(tp, 2);
        tpField->stepBy(1);
        QCOMPARE(dm.TrTable.recNo(), 4);
        QCOMPARE(tpField->text(), QStringLiteral("4"));
        s->clickRow(tp, 0);
        tpField->stepBy(-1);
        QCOMPARE(tpField->text(), QStringLiteral("0"));
        QCOMPARE(dm.TrTable.recNo(), 1);
    }

    // The channel fields count within one service type, although TV and radio services share one
    // table.
    void channelPositionsCountWithinTheType() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        auto* pages = s->find<QTabWidget>("PageControl1");
        pages->setCurrentIndex(1);
        DBGrid* radio = s->grid("SVC_Rd_Grid");
        auto* radioField = s->find<SpinEditItem>("TBXSpinEditItem2");
        auto* tvField = s->find<SpinEditItem>("TBXSpinEditItem1");
        s->clickRow(radio, 2);  // BR1, third radio service
        QCOMPARE(radioField->text(), QStringLiteral("3"));
        // Both fields follow the current service and show its place within its own type. BR1 is
        // third among the radio services, so the TV field reads 3 as well, not its place 7 in the
        // whole table.
        QCOMPARE(tvField->text(), QStringLiteral("3"));
        enterInto(radioField, QStringLiteral("1"));
        QCOMPARE(s->column(radio, "Name"), (QStringList{"BR1", "AR1", "ER1"}));
        QCOMPARE(radioField->text(), QStringLiteral("1"));
        // A file holds the TV services before the radio ones: BR1 now stands just before
        // AR1 at place 5, never among the TV services.
        QCOMPARE(dm.ServiceTable.recNo(), 5);
        // One step passes one radio service: BR1 changes places with AR1.
        radioField->stepBy(1);
        QCOMPARE(s->column(radio, "Name"), (QStringList{"AR1", "BR1", "ER1"}));
        QCOMPARE(radioField->text(), QStringLiteral("2"));
        enterInto(radioField, QStringLiteral("4"));  // beyond the radio services: the last
        QCOMPARE(s->column(radio, "Name"), (QStringList{"AR1", "ER1", "BR1"}));
        QCOMPARE(radioField->text(), QStringLiteral("3"));
    }

    // A dragged row takes the place of the row it is dropped on, whichever way it travels, and
    // stays the current record. The arguments are grid rows from 0, the record numbers count from
    // 1.
    void dragsMoveRows() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* sat = s->grid("SatDBGrid");
        s->dragRow(sat, 5, 1);  // place 6 onto place 2
        QCOMPARE(satelliteOrder(dm), (QStringList{"Hotbird", "Yamal", "Astra", "Eutelsat", "Amos",
                                                  "Turksat", "Badr", "Nilesat"}));
        QCOMPARE(dm.SatelliteTable.recNo(), 2);
        s->dragRow(sat, 1, 5);  // back down: place 2 onto place 6
        QCOMPARE(satelliteOrder(dm), (QStringList{"Hotbird", "Astra", "Eutelsat", "Amos", "Turksat",
                                                  "Yamal", "Badr", "Nilesat"}));
        QCOMPARE(dm.SatelliteTable.recNo(), 6);
        s->dragRow(sat, 0, 7);  // onto the last row
        QCOMPARE(satelliteOrder(dm).last(), QStringLiteral("Hotbird"));

        // In a filtered grid the places count over the whole table (TV services first, as
        // the file has them): E1 dropped on A2 goes just before A2.
        DBGrid* tv = s->grid("SVC_TVGridEh");
        QCOMPARE(s->column(tv, "Name"), (QStringList{"A1", "A2", "E1", "B1"}));
        // E1 is at place 3 of the table and A2 at place 2, so the drop swaps the two and leaves
        // the radio services behind them untouched.
        s->dragRow(tv, 2, 1);
        QCOMPARE(s->column(tv, "Name"), (QStringList{"A1", "E1", "A2", "B1"}));
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(1);
        QCOMPARE(s->column(s->grid("SVC_Rd_Grid"), "Name"), (QStringList{"AR1", "ER1", "BR1"}));
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(0);
        // Without a filter the table gives its rows across both types, which shows the order that
        // the two pages can only show in halves.
        dm.ClearFilters();
        QStringList all;
        for (int row = 0; row < dm.ServiceTable.recordCount(); ++row)
            all << QString::fromStdString(
                dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(row), *dm.ServiceTableName)
                    .asText());
        QCOMPARE(all, (QStringList{"A1", "E1", "A2", "B1", "AR1", "ER1", "BR1"}));
    }

    // The keys go to the widget with focus, so each grid gets the focus before its keys are sent.
    void keyboardOperations() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* tp = s->grid("TpDBGrid");
        s->clickRow(tp, 1);
        tp->setFocus();
        // The new row goes to the end, at row 5, and not next to the selected row 1. It is not
        // posted yet, which the Insert state shows.
        QTest::keyClick(tp, Qt::Key_Insert);
        QCOMPARE(dm.TrTable.state(), TableState::Insert);
        QCOMPARE(s->rows(tp), 6);
        QCOMPARE(tp->currentIndex().row(), 5);
        // Leaving the new row posts it.
        QTest::keyClick(tp, Qt::Key_Up);
        QCOMPARE(dm.TrTable.state(), TableState::Browse);
        QCOMPARE(dm.TrTable.totalCount(), 6);
        // Down on the last row appends another.
        QTest::keyClick(tp, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(tp, Qt::Key_Down);
        QCOMPARE(dm.TrTable.state(), TableState::Insert);
        // Cancelling drops the row that was not posted, so the grid is back to the six posted
        // ones.
        dm.TrTable.cancel();
        QCOMPARE(s->rows(tp), 6);
        // The satellite grid adds nothing.
        DBGrid* sat = s->grid("SatDBGrid");
        sat->setFocus();
        QTest::keyClick(sat, Qt::Key_Insert);
        QCOMPARE(dm.SatelliteTable.state(), TableState::Browse);

        // The timer grid asks before Ctrl+Del deletes the timer row.
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(3);
        DBGrid* timers = s->grid("DBGridEh1");
        s->clickRow(timers, 0, 0);
        timers->setFocus();
        // The answer has to be ready before the key is sent, because the question is asked while
        // the key is being handled.
        s->dialogs().answers = {UserDialogs::Answer::No};
        QTest::keyClick(timers, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(s->dialogs().questions, QStringList{QStringLiteral("Delete record?")});
        QCOMPARE(dm.AlarmTable.totalCount(), 2);
        s->dialogs().answers = {UserDialogs::Answer::Yes};
        QTest::keyClick(timers, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(dm.AlarmTable.totalCount(), 1);
        QCOMPARE(s->rows(timers), 1);
        // Unlike the satellite grid, the timer grid does accept Insert: one timer is left, and the
        // new row makes two.
        QTest::keyClick(timers, Qt::Key_Insert);
        QCOMPARE(dm.AlarmTable.state(), TableState::Insert);
        QCOMPARE(s->rows(timers), 2);
    }

    // The weekday boxes edit single bits of the current timer's mask, and the grid's day text is
    // derived from that mask.
    void weekdayBoxesAndTimerCommands() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(3);
        DBGrid* timers = s->grid("DBGridEh1");
        const auto ticked = [&] {
            return tickedDays(*s);
        };
        // Row 1 is clicked first so that the press on row 0 really moves the cursor. The next test
        // covers the boxes without such a move.
        s->clickRow(timers, 1, 0);
        s->clickRow(timers, 0, 0);
        QCOMPARE(ticked(), QStringLiteral("x...x.."));
        s->find<QCheckBox>("DBCheckBoxEh_3")->click();
        // Wednesday adds bit 3: 2 + 8 + 32 = 42. The bits already set must survive the click.
        QCOMPARE(dm.AlarmTablealarmDays->asInteger(), 2 | 8 | 32);
        QCOMPARE(s->cell(timers, 0, "alarmDaysName"), QStringLiteral("Mo.We.Fr."));
        // Moving to the other timer loads its empty mask into the boxes. Refilling them must not
        // count as an edit, so the table stays in Browse.
        s->clickRow(timers, 1, 0);
        QCOMPARE(ticked(), QStringLiteral("......."));
        QCOMPARE(dm.AlarmTable.state(), TableState::Browse);

        // This command adds a timer, while the next one sets the mode of the current timer to Off
        // and keeps the record.
        s->window().TBXItem20Click();
        QCOMPARE(dm.AlarmTable.totalCount(), 3);
        s->clickRow(timers, 0, 0);
        s->window().TBXItem21Click();
        QCOMPARE(s->cell(timers, 0, "alarmModeName"), QStringLiteral("Off"));
        QCOMPARE(dm.AlarmTable.totalCount(), 3);
    }

    void weekdayBoxesShowTheTimerWheneverThePageIsShown() {
        auto s = open();
        QVERIFY(s);
        const auto ticked = [&] {
            return tickedDays(*s);
        };
        auto* pages = s->find<QTabWidget>("PageControl1");
        // Switches the page by a click on its tab, as a user does, instead of setting the index.
        const auto showTimerPage = [&] {
            QTabBar* tabs = pages->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        };
        // The boxes show the old file's Monday and Friday when the next file is opened.
        showTimerPage();
        s->clickRow(s->grid("DBGridEh1"), 0, 0);
        QCOMPARE(ticked(), QStringLiteral("x...x.."));
        pages->setCurrentIndex(0);

        // Straight after Open, without a cursor move: the current timer's Sunday.
        const QString other = files_.filePath(QStringLiteral("sunday.fdu"));
        // The one timer of this file has bit 7 set, a day that the first file's current timer
        // lacks, so boxes left over from before cannot pass for the right ones.
        QVERIFY(writeFduFile(other, [](DemoBuilder& b) {
            b.addGroups({"G"});
            const auto sat = b.addSatellite("Astra", 19.2, 255);
            b.addService(b.addTransponder(sat, 11494, 22000, 1, 1, 1, "T"), {.name = "A"});
            b.addTimer(0, 2026, 3, 1, 20, 0, 60, 3, 1, 128);
        }));
        QVERIFY(s->window().OpenFduFile(other));
        showTimerPage();
        QCOMPARE(ticked(), QStringLiteral("......x"));
    }

    // A refused value keeps the editor open with the typed text, explains itself in the status bar
    // and leaves the record unchanged. Escape then gives the old value back.
    void typedTimesAndDatesThatAreNotValidKeepTheEditorOpen() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(3);
        DBGrid* timers = s->grid("DBGridEh1");
        auto* hint = s->find<QLabel>("TBXStatusBar1Hint");
        QVERIFY(hint);
        // Opens the cell with F2, replaces its text and presses Return. Gives null when no line
        // edit took the focus. The returned editor may be used while the cell is still being
        // edited; once the value is taken, the grid disposes of it.
        const auto editCell = [&](const char* field, const QString& text) -> QLineEdit* {
            s->clickRow(timers, 0, columnOf(timers, field));
            timers->setFocus();
            QTest::keyClick(timers, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor)
                return nullptr;
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::qWait(20);  // a commit would close the editor by now
            return editor;
        };
        s->clickRow(timers, 0, 0);
        const std::int64_t start = dm.AlarmTableSTime->asInteger();

        QLineEdit* editor = editCell("STime", QStringLiteral("25:99"));
        QVERIFY(editor);
        QVERIFY(timers->isEditingCell());
        QCOMPARE(editor->text(), QStringLiteral("25:99"));
        QCOMPARE(hint->text(), QStringLiteral("Enter a time from 0:00 to 23:59"));
        QCOMPARE(dm.AlarmTableSTime->asInteger(), start);
        QVERIFY(s->dialogs().errors.isEmpty());
        // Put right in the open editor, it is taken.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("21:30"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!timers->isEditingCell());  // the grid closes its editor when idle
        QCOMPARE(s->cell(timers, 0, "STime"), QStringLiteral("21:30"));
        // The end time moves with the start, because the timer keeps its length: 21:30 plus 60
        // minutes is 22:30.
        QCOMPARE(s->cell(timers, 0, "ETime"), QStringLiteral("22:30"));

        // Cleared so that the text read below must come from the refused date.
        hint->clear();
        // Day and month are each within range, but February has no 31st, so the date has to be
        // checked as a whole.
        editor = editCell("SDate", QStringLiteral("31/02/26"));
        QVERIFY(editor);
        QVERIFY(timers->isEditingCell());
        QCOMPARE(hint->text(), QStringLiteral("Enter a date as dd/mm/yy, for example 31/12/26"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!timers->isEditingCell());
        QCOMPARE(s->cell(timers, 0, "SDate"), QStringLiteral("01/03/26"));
        const std::int64_t date = dm.AlarmTableSDate->asInteger();

        // The saved file holds the time that was taken, nothing of the refused ones.
        QVERIFY(s->window().SaveItemClick());
        // The file is read back into a separate data module, so the values come from the file and
        // not from the window's own tables.
        TDM_V2x saved;
        saved.DataModuleCreate();
        CFdu fdu;
        QVERIFY(loadFduFile(saved, fdu, file_.toStdString()).loaded());
        saved.AlarmTable.first();
        // Times are stored as milliseconds since midnight: 21 * 60 + 30 = 1290 minutes, or
        // 77,400,000.
        QCOMPARE(saved.AlarmTableSTime->asInteger(), std::int64_t{(21 * 60 + 30) * 60000});
        QCOMPARE(saved.AlarmTableSDate->asInteger(), date);
    }

    // With an empty timer table there is no record to change. The box must fall back to unticked,
    // and neither action may start a new record.
    void timerCommandsWithoutTimers() {
        const QString empty = files_.filePath(QStringLiteral("no-timers.fdu"));
        QVERIFY(writeFduFile(empty, [](DemoBuilder& b) {
            b.addGroups({"G"});
            const auto sat = b.addSatellite("Astra", 19.2, 255);
            b.addService(b.addTransponder(sat, 11494, 22000, 1, 1, 1, "T"), {.name = "A"});
        }));
        // The session is built here because open() is tied to the shared file.
        WindowSession s({empty});
        QVERIFY(s.show());
        s.find<QTabWidget>("PageControl1")->setCurrentIndex(3);
        s.find<QCheckBox>("DBCheckBoxEh_2")->click();
        s.window().TBXItem21Click();
        QCOMPARE(s.dm().AlarmTable.totalCount(), 0);
        QCOMPARE(s.dm().AlarmTable.state(), TableState::Browse);
        QVERIFY(!s.find<QCheckBox>("DBCheckBoxEh_2")->isChecked());
    }
};

QTEST_MAIN(TestViews)
#include "test_views.moc"
