// Moves on a long channel list: the moved row stays current and in sight, and the N
// columns show the numbers the next save writes.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "window/SpinEditItem.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>

using namespace mivora;

namespace {

constexpr int kTvChannels = 300;

// One satellite, one transponder, 300 TV channels "TV 1" ... and four radio channels; the
// first ten TV channels are favourites of group 1.
void longListDatabase(DemoBuilder& b) {
    b.addGroups({"Favourites"});
    const auto sat = b.addSatellite("Astra", 19.2, 255);
    const auto tp = b.addTransponder(sat, 11494, 22000, 1, 1, 1, "T");
    for (int i = 1; i <= kTvChannels; ++i)
        b.addService(tp,
                     {.name = "TV " + std::to_string(i), .svcId = i, .favIdx = i <= 10 ? 1u : 0u});
    for (int i = 1; i <= 4; ++i)
        b.addService(tp, {.name = "Radio " + std::to_string(i), .svcId = 1000 + i, .radio = true});
}

bool currentRowInSight(DBGrid* grid) {
    const QModelIndex current = grid->currentIndex();
    return current.isValid() && current.row() == grid->tableModel()->currentRow() &&
           grid->viewport()->rect().contains(grid->visualRect(current));
}

void enterInto(SpinEditItem* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

QStringList numbersInFile(const QString& path) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    if (!loadFduFile(dm, fdu, path.toStdString()).loaded())
        return {QStringLiteral("<not loaded>")};
    QStringList numbers;
    dm.ServiceTable.setFilter("TypCh=1");
    for (int row = 0; row < dm.ServiceTable.recordCount(); ++row)
        numbers << QString::fromStdString(
                       dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(row), *dm.ServiceTableName)
                           .asText()) +
                       QLatin1Char('=') +
                       QString::number(
                           dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(row), *dm.ServiceTableN)
                               .asInteger());
    return numbers;
}

}  // namespace

class TestMoves : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files_;
    QString file_;

    std::unique_ptr<WindowSession> open() {
        auto s = std::make_unique<WindowSession>(QStringList{file_});
        s->window().resize(1100, 600);
        if (!s->show())
            return nullptr;
        return s;
    }

    static QStringList namesAndNumbers(WindowSession& s, DBGrid* grid) {
        const QStringList names = s.column(grid, "Name");
        const QStringList numbers = s.column(grid, "N");
        QStringList out;
        for (int i = 0; i < names.size(); ++i)
            out << names[i] + QLatin1Char('=') + numbers[i];
        return out;
    }

private slots:
    void initTestCase() {
        file_ = files_.filePath(QStringLiteral("long.fdu"));
        QVERIFY(writeFduFile(file_, longListDatabase));
    }

    void movedRowStaysCurrentAndInSight() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        auto* field = s->find<SpinEditItem>("TBXSpinEditItem1");
        QVERIFY(tv->viewport()->height() < 60 * tv->rowHeight(0));  // the list scrolls

        // A typed number far beyond the list: the channel goes last and stays in view.
        s->clickRow(tv, 2);
        enterInto(field, QStringLiteral("12000"));
        QCOMPARE(s->cell(tv, kTvChannels - 1, "Name"), QStringLiteral("TV 3"));
        QCOMPARE(tv->currentIndex().row(), kTvChannels - 1);
        QVERIFY(currentRowInSight(tv));
        QCOMPARE(field->text(), QString::number(kTvChannels));

        // Back to the top by number, then down one place by the spin button.
        enterInto(field, QStringLiteral("1"));
        QCOMPARE(tv->currentIndex().row(), 0);
        QVERIFY(currentRowInSight(tv));
        field->stepBy(1);
        QCOMPARE(s->cell(tv, 1, "Name"), QStringLiteral("TV 3"));
        QCOMPARE(tv->currentIndex().row(), 1);
        QVERIFY(currentRowInSight(tv));

        // A drag: the dropped row is current and in view.
        s->dragRow(tv, 1, 6);
        QCOMPARE(s->cell(tv, 6, "Name"), QStringLiteral("TV 3"));
        QCOMPARE(tv->currentIndex().row(), 6);
        QVERIFY(currentRowInSight(tv));

        // Up and Down of the favourites list move the channel too; the favourite stays
        // current and in view.
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        s->clickRow(s->grid("DBGridEh6"), 0);
        DBGrid* favourites = s->grid("DBGridEh9");
        s->clickRow(favourites, 4);
        const QString moved = s->cell(favourites, 4, "SeviceName");
        s->find<QAction>("UPItem")->trigger();
        QCOMPARE(s->cell(favourites, 3, "SeviceName"), moved);
        QCOMPARE(favourites->currentIndex().row(), 3);
        QVERIFY(currentRowInSight(favourites));
    }

    // Undo and redo of a typed move bring the channel into sight where it lands, however
    // far the list was scrolled away from it.
    void undoneMoveIsCurrentAndInSight() {
        auto s = open();
        QVERIFY(s);
        DBGrid* tv = s->grid("SVC_TVGridEh");
        auto* field = s->find<SpinEditItem>("TBXSpinEditItem1");
        s->clickRow(tv, 2);
        enterInto(field, QStringLiteral("12000"));
        QCOMPARE(tv->currentIndex().row(), kTvChannels - 1);
        tv->scrollToBottom();
        s->find<QAction>("UndoItem")->trigger();
        QCOMPARE(s->cell(tv, 2, "Name"), QStringLiteral("TV 3"));
        QCOMPARE(tv->currentIndex().row(), 2);
        QVERIFY(currentRowInSight(tv));
        QCOMPARE(field->text(), QStringLiteral("3"));
        tv->scrollToTop();
        s->find<QAction>("RedoItem")->trigger();
        QCOMPARE(tv->currentIndex().row(), kTvChannels - 1);
        QVERIFY(currentRowInSight(tv));
    }

    void numbersFollowEveryChangeAndAreWhatSaveWrites() {
        auto s = open();
        QVERIFY(s);
        TDM_V2x& dm = s->dm();
        DBGrid* tv = s->grid("SVC_TVGridEh");
        auto* field = s->find<SpinEditItem>("TBXSpinEditItem1");

        s->clickRow(tv, 0);
        enterInto(field, QStringLiteral("4"));  // TV 1 to place 4
        s->dragRow(tv, 6, 1);                   // TV 7 onto place 2
        const QStringList expectedTop{"TV 2=1", "TV 7=2", "TV 3=3", "TV 4=4",
                                      "TV 1=5", "TV 5=6", "TV 6=7", "TV 8=8"};
        QCOMPARE(namesAndNumbers(*s, tv).mid(0, 8), expectedTop);

        // Delete and add renumber as well.
        s->clickRow(tv, 0);
        s->window().TBXItem2Click();  // delete TV 2
        QCOMPARE(s->cell(tv, 0, "Name"), QStringLiteral("TV 7"));
        QCOMPARE(s->cell(tv, 0, "N"), QStringLiteral("1"));
        s->window().TBXItem12Click();  // a new channel, last
        QCOMPARE(s->cell(tv, kTvChannels - 1, "N"), QString::number(kTvChannels));

        // N is read-only in the channel grid: F2 and a double click open no editor.
        s->clickRow(tv, 0, 0);
        tv->setFocus();
        QTest::keyClick(tv, Qt::Key_F2);
        QVERIFY(!tv->isEditingCell());
        QTest::mouseDClick(tv->viewport(), Qt::LeftButton, {},
                           tv->visualRect(tv->model()->index(0, 0)).center());
        QVERIFY(!tv->isEditingCell());
        QCOMPARE(dm.ServiceTableN->asInteger(), 1);

        // The favourites list of group 1: a delete closes the gap at once, read-only too.
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        s->clickRow(s->grid("DBGridEh6"), 0);
        DBGrid* favourites = s->grid("DBGridEh9");
        s->clickRow(favourites, 2);
        s->find<QAction>("TBXItem6")->trigger();
        QStringList expectedFavourites;
        for (int n = 1; n <= s->rows(favourites); ++n)
            expectedFavourites << QString::number(n);
        QCOMPARE(s->column(favourites, "N"), expectedFavourites);
        QVERIFY(
            !(favourites->model()->flags(favourites->model()->index(0, 0)) & Qt::ItemIsEditable));

        // What the grid shows is what the saved file holds.
        s->find<QTabWidget>("PageControl1")->setCurrentIndex(0);
        const QStringList shown = namesAndNumbers(*s, tv);
        QVERIFY(s->window().SaveItemClick());
        QCOMPARE(numbersInFile(file_), shown);
    }
};

QTEST_MAIN(TestMoves)
#include "test_moves.moc"
