// The context menus of the satellite, transponder, channel and favourites grids, their
// Ctrl+Del, the favourite-group submenu, Up and Down, and dragging favourites.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using namespace mivora;

namespace {

// Every service name in row order, whatever the filter.
QStringList serviceOrder(TDM_V2x& dm) {
    QStringList names;
    // Places count from 1 up to and including totalCount. Reading by row id leaves the current row
    // and the filter as they are.
    for (int place = 1; place <= dm.ServiceTable.totalCount(); ++place)
        names << QString::fromStdString(
            dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableName)
                .asText());
    return names;
}

// Gives the group bits of the first service with that name: a service in the first and third
// groups has 1 + 4 = 5. Zero means no group, so -1 is free to mean that no such service exists.
std::int64_t favIdxOf(TDM_V2x& dm, const char* name) {
    for (int place = 1; place <= dm.ServiceTable.totalCount(); ++place)
        if (dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableName)
                .asText() == name)
            return dm.ServiceTable
                .valueOf(dm.ServiceTable.rowIdAtPlace(place), *dm.ServiceTableFavIdx)
                .asInteger();
    return -1;
}

// A menu's items as "objectName|caption|shortcut", a separator as "-".
QStringList describe(const QMenu* menu) {
    QStringList items;
    // Both bars are written even without a shortcut, so such an item ends in one: "TBXItem16|Add
    // satellite|".
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->objectName() + QLatin1Char('|') + action->text() +
                                              QLatin1Char('|') + action->shortcut().toString());
    return items;
}

// The context menu a right click on the row opens (the pointer's own menu event).
QMenu* openContextMenu(DBGrid* grid, int row) {
    // An empty grid has no cell to aim at, so a fixed point near the corner of the viewport is
    // used instead.
    const QPoint at = grid->model()->rowCount() > row
                          ? grid->visualRect(grid->model()->index(row, 1)).center()
                          : QPoint(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    // The menu is still open when sendEvent returns, and it is the active popup. When none opened
    // this is null, which the tests also use to prove that a grid has no menu.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The outer pages are 0 for TV, 1 for radio and 2 for favourites. The inner page picks TV (0) or
// radio (1) favourites and matters to these tests on page 2 alone.
void showPage(WindowSession& s, int page, int innerPage = 0) {
    s.find<QTabWidget>("PageControl1")->setCurrentIndex(page);
    s.find<QTabWidget>("glPageControl2")->setCurrentIndex(innerPage);
}

}  // namespace

class TestEditCommands : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files_;
    QString file_;

    std::unique_ptr<WindowSession> open() {
        // Waits for an active window because the tests send keys and check the focus. A null
        // result means that the window never became active, so callers check it first.
        auto s = std::make_unique<WindowSession>(QStringList{file_});
        if (!s->showActive())
            return nullptr;
        return s;
    }

private slots:
    void initTestCase() {
        // One file serves the whole class. Every test opens it in a session of its own and none
        // saves, so no change carries over to the next.
        file_ = files_.filePath(QStringLiteral("commands.fdu"));
        QVERIFY(writeFduFile(file_, commandsDatabase));
    }

    void contextMenusHoldTheirItems_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("innerPage");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        // The lists are compared whole, so the order of the items and the places of the separators
        // count as much as the captions.
        const QStringList satellite{"TBXItem16|Add satellite|",
                                    "TBXItem11|Add transponder|",
                                    "-",
                                    "TBXItem17|Delete satellite|Ctrl+Del",
                                    "TBXItem4|Delete channels|",
                                    "-",
                                    "ReplaceSatNamesItem|Replace in names...|",
                                    "KeepSatOrderItem|Keep this order|",
                                    "-",
                                    "ImportTranspondersItem|Import transponder list...|"};
        const QStringList transponder{"TBXItem7|Add transponder|",
                                      "TBXItem12|Add channel|",
                                      "-",
                                      "TBXItem5|Delete transponder|Ctrl+Del",
                                      "TBXItem19|Delete channels|",
                                      "-",
                                      "KeepTpOrderItem|Keep this order|"};
        const QStringList channel{"TBXSubmenuItem2|Add to favourite group|",
                                  "RemoveGroupSubmenu|Remove from favourite group|",
                                  "-",
                                  "TBXItem15|Add channel|",
                                  "TBXItem2|Delete channel|Ctrl+Del",
                                  "-",
                                  "MoveTopItem|Move to top|",
                                  "MoveBottomItem|Move to bottom|",
                                  "MovePositionItem|Move to position...|",
                                  "-",
                                  "FlagsSubmenu|Skip, Lock, CAS|",
                                  "-",
                                  "SortChannelsItem|Sort channels...|",
                                  "ReplaceNamesItem|Replace in names...|",
                                  "KeepOrderItem|Keep this order|",
                                  "-",
                                  "MergeItem|Import from another file...|"};
        const QStringList favourite{"AddChannelsItem|Add channels...|Ins",
                                    "TBXItem6|Delete favourite|Ctrl+Del", "-",
                                    "SortFavouritesItem|Sort favourites...|"};
        QTest::newRow("satellites") << 0 << 0 << "SatDBGrid"
                                    << "SatPopupMenu" << satellite;
        QTest::newRow("transponders") << 0 << 0 << "TpDBGrid"
                                      << "TpPopupMenu" << transponder;
        QTest::newRow("TV") << 0 << 0 << "SVC_TVGridEh"
                            << "SVCPopupMenu" << channel;
        // Radio and TV share one menu object, so an item added for one grid appears in the other
        // too and belongs in the same expected list.
        QTest::newRow("radio") << 1 << 0 << "SVC_Rd_Grid"
                               << "SVCPopupMenu" << channel;
        QTest::newRow("TV favourites") << 2 << 0 << "DBGridEh9"
                                       << "FavPopupMenu" << favourite;
        QTest::newRow("radio favourites") << 2 << 1 << "DBGridEh7"
                                          << "FavPopupMenu" << favourite;
    }

    void contextMenusHoldTheirItems() {
        QFETCH(int, page);
        QFETCH(int, innerPage);
        QFETCH(QString, grid);
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        auto s = open();
        QVERIFY(s);
        showPage(*s, page, innerPage);
        // The page is shown before this, since a grid on a hidden page has no proper place for the
        // pointer.
        QMenu* shown = openContextMenu(s->grid(qPrintable(grid)), 0);
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), menu);
        QCOMPARE(describe(shown), items);
        // "Keep this order" waits for a sort by column titles.
        for (QAction* item : shown->actions())
            QVERIFY(item->isSeparator() || item->isEnabled() ||
                    item->objectName().startsWith(QLatin1String("Keep")));
        // Must be closed before the checks below: a menu still open would remain the active popup,
        // and openContextMenu would return it for a grid that has none.
        shown->close();
        // The group grid and the LNB grid have no menu.
        QVERIFY(!openContextMenu(s->grid("LNBDBGrid"), 0));
        QVERIFY(!openContextMenu(s->grid("DBGridEh6"), 0));
    }

    // Ctrl+Del on each grid runs the delete item of its menu; in an open cell editor the
    // key stays with the editor.
    void ctrlDeleteRunsTheMenuDeleteItem() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* satellites = s->grid("SatDBGrid");
        const QModelIndex name = satellites->model()->index(0, 1);
        satellites->setCurrentIndex(name);
        QVERIFY(focus(satellites));
        satellites->edit(name);
        auto* editor = qobject_cast<QLineEdit*>(satellites->indexWidget(name));
        QVERIFY(editor);
        // Focus can arrive after the editor opens, so the check is retried; the key below is meant
        // to meet the editor in the state a user would.
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_Delete, Qt::ControlModifier);
        // Both satellites are still there: the key did not reach the menu's delete item.
        QCOMPARE(dm.SatelliteTable.totalCount(), 2);
        // One Escape goes to the editor and the next to the grid, so the steps below start without
        // an open cell.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::keyClick(satellites, Qt::Key_Escape);

        showPage(*s, 2);
        // Both favourites grids show the members of the current group, so News has to be chosen
        // before the first two steps.
        s->clickRow(s->grid("DBGridEh6"), 1);  // News
        // One delete in one grid. The member pointer names the table to count, and remaining is
        // its total afterwards. The steps run on the same session and build on each other, so
        // their order is part of the numbers: favourites go 6, 5, 4 and services 7, 6, 5.
        const struct Step {
            int page;
            int innerPage;
            const char* grid;
            int row;
            Table TDM_V2x::*table;
            int remaining;
        } steps[] = {
            {2, 0, "DBGridEh9", 1, &TDM_V2x::FavTable, 5},         // B of News
            {2, 1, "DBGridEh7", 0, &TDM_V2x::FavTable, 4},         // RA of News
            {1, 0, "SVC_Rd_Grid", 1, &TDM_V2x::ServiceTable, 6},   // RH
            {0, 0, "SVC_TVGridEh", 4, &TDM_V2x::ServiceTable, 5},  // E
            {0, 0, "TpDBGrid", 1, &TDM_V2x::TrTable, 2},           // A-two with C and D
            {0, 0, "SatDBGrid", 1, &TDM_V2x::SatelliteTable, 1},   // Hotbird with H-one
        };
        for (const Step& step : steps) {
            showPage(*s, step.page, step.innerPage);
            DBGrid* grid = s->grid(step.grid);
            s->clickRow(grid, step.row);
            QVERIFY2(focus(grid), step.grid);
            QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
            // The member pointer is applied to this session's data module; the grid's name tells
            // which step failed.
            QVERIFY2(((dm.*step.table).totalCount() == step.remaining), step.grid);
        }
        // A favourite's delete keeps its service; a transponder's takes its services along.
        QCOMPARE(serviceOrder(dm), (QStringList{"A", "B", "RA"}));
        QCOMPARE(favIdxOf(dm, "B"), 0);
        QCOMPARE(favIdxOf(dm, "RA"), 0);
        // Four rows were left after the two favourite deletes. C had one, in News, and D had two,
        // in Sport and Kids & Teens, so 4 - 1 - 2 leaves the row of A.
        QCOMPARE(dm.FavTable.totalCount(), 1);  // A; C and D went with A-two
        QCOMPARE(dm.TrTable.totalCount(), 1);
        QCOMPARE(s->window().fdu().FavCount[1], 2);  // A, B, C, RA less the two deleted
        // The deletes run without asking; a question would have been recorded here even though the
        // script has no answers.
        QVERIFY(s->dialogs().questions.isEmpty());
        QVERIFY(s->dialogs().errors.isEmpty());
    }

    // The submenu lists every group and is built anew at each opening; choosing a group
    // adds the current service to it.
    void groupSubmenuAddsAFavourite() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* tv = s->grid("SVC_TVGridEh");
        s->clickRow(tv, 0);
        // The right button makes the row under the pointer current: D, in Sport and
        // Kids & Teens.
        QTest::mouseClick(tv->viewport(), Qt::RightButton, {},
                          tv->visualRect(tv->model()->index(3, 1)).center());
        // The field object reads the current row, so this proves that the right click moved it.
        QCOMPARE(dm.ServiceTableName->asText(), std::string("D"));
        QCOMPARE(favIdxOf(dm, "D"), 5);
        QMenu* shown = openContextMenu(tv, 3);
        QVERIFY(shown);
        auto* submenu = s->find<QMenu>("TBXSubmenuItem2Menu");
        QCOMPARE(s->find<QAction>("TBXSubmenuItem2")->menu(), submenu);
        // Opened on its own because its items are made on opening; before that, actions() would
        // not show the present state.
        submenu->popup(shown->geometry().topRight());
        QList<QAction*> items = submenu->actions();
        QCOMPARE(items.size(), 16);
        QCOMPARE(items[0]->text(), QStringLiteral("Sport"));
        QCOMPARE(items[2]->text(), QStringLiteral("Kids && Teens"));  // no mnemonic
        QString enabled;
        // One sign for each group in order. D has bits 1 and 4, so the first and third entries are
        // off: a service cannot be added to a group it is already in.
        for (QAction* item : items)
            enabled += item->isEnabled() ? QLatin1Char('+') : QLatin1Char('.');
        QCOMPARE(enabled, QStringLiteral(".+.+++++++++++++"));
        QVERIFY(!s->window().hasUnsavedChanges());

        // Read before the command runs, so the check below looks at the change and not at a fixed
        // number. Index 1 is News, as the index counts from 0.
        const int counter = s->window().fdu().FavCount[1];
        items[1]->trigger();  // News
        submenu->close();
        shown->close();
        // News has bit 2, so 5 becomes 5 + 2 = 7. The table's count of 7 is a separate matter: six
        // favourites and the new one.
        QCOMPARE(favIdxOf(dm, "D"), 7);
        QCOMPARE(dm.FavTable.totalCount(), 7);
        QCOMPARE(s->window().fdu().FavCount[1], counter + 1);
        QVERIFY(s->window().hasUnsavedChanges());
        showPage(*s, 2);
        s->clickRow(s->grid("DBGridEh6"), 1);
        DBGrid* favourites = s->grid("DBGridEh9");
        QCOMPARE(s->column(favourites, "SeviceName"), (QStringList{"A", "B", "C", "D"}));
        // Numbered on from the TV list it joined, whatever the counter says.
        QCOMPARE(s->column(favourites, "N"), (QStringList{"1", "2", "3", "4"}));

        showPage(*s, 0);
        s->clickRow(tv, 3);
        // Opening it again must replace the old entries, not add to them: the count stays 16, and
        // News is now off because D has joined it.
        submenu->popup(QPoint(0, 0));
        QCOMPARE(submenu->actions().size(), 16);
        QVERIFY(!submenu->actions()[1]->isEnabled());
        submenu->close();
    }

    // A favourite dragged onto another takes its place, and its service moves along.
    void draggingAndMovingFavourites() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        showPage(*s, 2);
        DBGrid* groups = s->grid("DBGridEh6");
        s->clickRow(groups, 1);
        QVERIFY(!s->window().hasUnsavedChanges());  // a plain click in the group grid
        DBGrid* favourites = s->grid("DBGridEh9");
        QCOMPARE(s->column(favourites, "SeviceName"), (QStringList{"A", "B", "C"}));

        s->dragRow(favourites, 0, 2);  // A onto C
        QCOMPARE(s->column(favourites, "SeviceName"), (QStringList{"B", "C", "A"}));
        QCOMPARE(s->column(favourites, "N"), (QStringList{"1", "2", "3"}));
        // The service table follows the drag: A moves behind C there too, while the services
        // outside the group keep their order.
        QCOMPARE(serviceOrder(dm), (QStringList{"B", "C", "A", "D", "E", "RA", "RH"}));
        QVERIFY(s->window().hasUnsavedChanges());

        // The command acts on the current favourite, and the drag left A current. A changes places
        // with C in both lists, and the Down below swaps them back.
        s->find<QAction>("UPItem")->trigger();  // A, still current, one up
        QCOMPARE(s->column(favourites, "SeviceName"), (QStringList{"B", "A", "C"}));
        QCOMPARE(serviceOrder(dm), (QStringList{"B", "A", "C", "D", "E", "RA", "RH"}));
        s->find<QAction>("DownItem")->trigger();
        QCOMPARE(s->column(favourites, "SeviceName"), (QStringList{"B", "C", "A"}));

        // The radio page's buttons: Down on the only favourite moves nothing but renumbers.
        showPage(*s, 2, 1);
        DBGrid* radioFavourites = s->grid("DBGridEh7");
        QCOMPARE(s->column(radioFavourites, "SeviceName"), QStringList{"RA"});
        // RA is the fourth favourite of News, after A, B and C, and carries that number although
        // it stands alone in the radio list. Renumbering counts within the shown list, so it
        // becomes 1.
        QCOMPARE(s->cell(radioFavourites, 0, "N"), QStringLiteral("4"));
        s->find<QAction>("TBXItem14")->trigger();
        QCOMPARE(s->cell(radioFavourites, 0, "N"), QStringLiteral("1"));

        // Dragging the second group onto the first swaps their bits.
        showPage(*s, 2, 0);
        // Sport and News trade bits 1 and 2. A, in News alone, goes from 2 to 1; D, in Sport and
        // Kids & Teens, goes from 1 + 4 = 5 to 2 + 4 = 6. Membership stays the same, and the
        // numbers in the N column stay with the places.
        s->dragRow(groups, 1, 0);
        QCOMPARE(s->cell(groups, 0, "Name"), QStringLiteral("News"));
        QCOMPARE(s->column(groups, "N").mid(0, 3), (QStringList{"1", "2", "3"}));
        QCOMPARE(favIdxOf(dm, "A"), 1);
        QCOMPARE(favIdxOf(dm, "D"), 6);
        QVERIFY(s->dialogs().errors.isEmpty());
    }

    // Every command of the menus changes the database and marks it changed.
    void commandsMarkTheDatabaseChanged_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("grid");
        // The size is spelled out, so it must grow with the list: too many entries do not compile,
        // and a size too large would add cases with null names.
        const std::array<std::tuple<const char*, int, const char*>, 14> cases{{
            {"TBXItem16", 0, "SatDBGrid"},
            {"TBXItem11", 0, "SatDBGrid"},
            {"TBXItem17", 0, "SatDBGrid"},
            {"TBXItem4", 0, "SatDBGrid"},
            {"TBXItem18", 0, "SatDBGrid"},
            {"TBXItem7", 0, "TpDBGrid"},
            {"TBXItem12", 0, "TpDBGrid"},
            {"TBXItem5", 0, "TpDBGrid"},
            {"TBXItem19", 0, "TpDBGrid"},
            {"TBXItem15", 1, "SVC_Rd_Grid"},
            {"TBXItem2", 1, "SVC_Rd_Grid"},
            {"TBXItem6", 2, "DBGridEh9"},
            {"UPItem", 2, "DBGridEh9"},
            {"DownItem", 2, "DBGridEh9"},
        }};
        for (const auto& [item, page, grid] : cases)
            QTest::newRow(item) << QString::fromLatin1(item) << page << QString::fromLatin1(grid);
    }

    void commandsMarkTheDatabaseChanged() {
        QFETCH(QString, item);
        QFETCH(int, page);
        QFETCH(QString, grid);
        auto s = open();
        QVERIFY(s);
        showPage(*s, page);
        // The favourites commands need a group with several TV favourites, and News has A, B and
        // C.
        if (page == 2)
            s->clickRow(s->grid("DBGridEh6"), 1);
        // Row 1 is B, with a neighbour on either side, so Up and Down both have somewhere to move
        // it. The other grids use their first row.
        s->clickRow(s->grid(qPrintable(grid)), page == 2 ? 1 : 0);
        // Selecting a group or a row must not count as a change, otherwise the check after the
        // command would prove nothing.
        QVERIFY(!s->window().hasUnsavedChanges());
        s->find<QAction>(qPrintable(item))->trigger();
        QVERIFY(s->window().hasUnsavedChanges());
        QVERIFY(s->dialogs().errors.isEmpty());
    }

    void addChannelTakesTheShownPagesType() {
        auto s = open();
        QVERIFY(s);
        showPage(*s, 1);
        DBGrid* radio = s->grid("SVC_Rd_Grid");
        s->clickRow(radio, 0);
        s->find<QAction>("TBXItem15")->trigger();
        // The new channel lands at the end of the radio list and carries the default name.
        QCOMPARE(s->column(radio, "Name"), (QStringList{"RA", "RH", "New Channel"}));
        // Reads the current row's type; 0 is the type of the channels on the radio page.
        QCOMPARE(s->dm().ServiceTableTypCh->asInteger(), 0);
    }

    // Without a file the commands are off: what they added could never be saved.
    void commandsWaitForAFile() {
        // Started without arguments, so no file is open and the tables are empty.
        WindowSession s;
        QVERIFY(s.show());
        for (const char* item : {"TBXItem16", "TBXItem11", "TBXItem17", "TBXItem7", "TBXItem2",
                                 "TBXItem6", "TBXSubmenuItem2"})
            QVERIFY2(!s.find<QAction>(item)->isEnabled(), item);
        // Triggering a disabled action does nothing in Qt, so no satellite appears and the
        // database stays unmodified.
        s.find<QAction>("TBXItem16")->trigger();
        QCOMPARE(s.dm().SatelliteTable.totalCount(), 0);
        QVERIFY(!s.dm().isModified());
    }
};

QTEST_MAIN(TestEditCommands)
#include "test_edit_commands.moc"
