// The channel numbers the window shows (N and the position fields) are those a save
// writes, after every step that reorders channels or moves one between TV and radio,
// and after undoing and redoing it.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "recovery/DatabaseCopy.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <map>

using namespace mivora;

namespace {

// Name -> N of every channel, as a save of the window's database writes it and a load
// reads it back.
std::map<QString, QString> savedNumbers(WindowSession& s, const QString& path) {
    DatabaseCopy copy = copyDatabase(s.dm(), s.window().fdu());
    std::map<QString, QString> numbers;
    if (!saveFduFile(*copy.dm, *copy.fdu, path.toStdString()).saved())
        return numbers;
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    if (!loadFduFile(dm, fdu, path.toStdString()).loaded())
        return numbers;
    for (RowId row : dm.ServiceTable.rows())
        numbers[QString::fromStdString(
            dm.ServiceTable.valueOf(row, *dm.ServiceTableName).asText())] =
            QString::number(dm.ServiceTable.valueOf(row, *dm.ServiceTableN).asInteger());
    return numbers;
}

// Name -> N as both channel grids show them.
std::map<QString, QString> shownNumbers(WindowSession& s) {
    std::map<QString, QString> numbers;
    auto* pages = s.find<QTabWidget>("PageControl1");
    const int page = pages->currentIndex();
    for (int shown : {0, 1}) {
        pages->setCurrentIndex(shown);
        DBGrid* grid = s.grid(shown == 0 ? "SVC_TVGridEh" : "SVC_Rd_Grid");
        const QStringList names = s.column(grid, "Name");
        const QStringList n = s.column(grid, "N");
        for (int i = 0; i < names.size(); ++i)
            numbers[names[i]] = n[i];
    }
    pages->setCurrentIndex(page);
    return numbers;
}

}  // namespace

class TestNumbers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files_;
    QString file_;

    // N everywhere equals what a save writes, and the position field of the shown page
    // gives the current channel's N.
    void numbersAreCurrent(WindowSession& s, const char* when) {
        const QString saved = files_.filePath(QStringLiteral("numbers.fdu"));
        const auto expected = savedNumbers(s, saved);
        QVERIFY2(!expected.empty(), when);
        QVERIFY2(shownNumbers(s) == expected, when);
        const bool radio = s.find<QTabWidget>("PageControl1")->currentIndex() == 1;
        DBGrid* grid = s.grid(radio ? "SVC_Rd_Grid" : "SVC_TVGridEh");
        auto* position = s.find<QAbstractSpinBox>(radio ? "TBXSpinEditItem2" : "TBXSpinEditItem1");
        const int row = grid->currentIndex().row();
        QVERIFY2(row >= 0, when);
        QCOMPARE(position->text(), s.cell(grid, row, "N"));
    }

    void undoAndRedoKeepThemCurrent(WindowSession& s, std::size_t steps) {
        for (std::size_t i = 0; i < steps; ++i) {
            s.find<QAction>("UndoItem")->trigger();
            numbersAreCurrent(s, "after undo");
        }
        for (std::size_t i = 0; i < steps; ++i) {
            s.find<QAction>("RedoItem")->trigger();
            numbersAreCurrent(s, "after redo");
        }
        QCOMPARE(s.dm().journal().position(), steps);
    }

private slots:
    void initTestCase() {
        file_ = files_.filePath(QStringLiteral("numbers-source.fdu"));
        QVERIFY(writeFduFile(file_, commandsDatabase));
    }

    void afterApplyOrder() {
        const QString reference = files_.filePath(QStringLiteral("reference.fdu"));
        QVERIFY(writeFduFile(reference, [](DemoBuilder& b) {
            b.addGroups({"Sport"});
            const auto hotbird = b.addSatellite("Hotbird", 13.0, 255);
            const auto astra = b.addSatellite("Astra", 19.2, 255);
            const auto hotbirdOne = b.addTransponder(hotbird, 10700, 22000, 1, 1, 3, "H-one");
            const auto astraTwo = b.addTransponder(astra, 12000, 27500, 0, 1, 2, "A-two");
            b.addService(hotbirdOne, {.name = "E", .svcId = 5});
            b.addService(astraTwo, {.name = "D", .svcId = 4});
            b.addService(hotbirdOne, {.name = "RH", .svcId = 7, .radio = true});
        }));
        WindowSession s({file_});
        QVERIFY(s.show());
        DBGrid* tv = s.grid("SVC_TVGridEh");
        s.clickRow(tv, 0);  // A, which the order moves to the third place
        s.dialogs().openName = reference;
        s.find<QAction>("ApplyOrderItem")->trigger();
        auto* dialog = s.window().findChild<QDialog*>(QStringLiteral("ApplyOrderDialog"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ApplyButton")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CloseButton")),
                          Qt::LeftButton);
        QCOMPARE(s.column(tv, "Name"), (QStringList{"E", "D", "A", "B", "C"}));
        numbersAreCurrent(s, "after apply order");
        QCOMPARE(s.dm().journal().position(), std::size_t{1});
        undoAndRedoKeepThemCurrent(s, 1);
    }

    // The type box moves the channel to the other list at once, renumbering both lists in
    // the same step.
    void afterATypeChange() {
        WindowSession s({file_});
        QVERIFY(s.show());
        DBGrid* tv = s.grid("SVC_TVGridEh");
        s.clickRow(tv, 1);  // B
        auto* type = s.find<QComboBox>("TvTypChBox");
        QCOMPARE(type->currentText(), QStringLiteral("TV"));
        QTest::keyClick(type, Qt::Key_Up);  // Radio
        QCOMPARE(s.column(tv, "Name"), (QStringList{"A", "C", "D", "E"}));
        QCOMPARE(s.dm().journal().position(), std::size_t{1});
        QVERIFY(!s.dm().ServiceTable.isEditing());
        numbersAreCurrent(s, "after a type change");
        QCOMPARE(shownNumbers(s)[QStringLiteral("B")], QStringLiteral("1"));

        s.clickRow(tv, 3);  // E: a second step, to undo and redo both
        s.find<QAction>("TBXItem2")->trigger();
        numbersAreCurrent(s, "after a delete");
        undoAndRedoKeepThemCurrent(s, 2);
    }
};

QTEST_MAIN(TestNumbers)
#include "test_numbers.moc"
