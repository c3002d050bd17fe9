// Another program changes the open file: a save or the window's return asks first, and
// each answer does what it says; a second editor of one file is told of the first.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"

#include <QFile>
#include <QTest>

using namespace mivora;

namespace {

// What another program writes: a database whose first channel has another name.
bool writeOtherVersion(const QString& path) {
    return writeFduFile(path, [](DemoBuilder& b) {
        b.addGroups({"Group 1"});
        const auto lnb = b.addLnb({});
        const auto sat = b.addSatellite("Astra", 19.2, lnb);
        const auto tp = b.addTransponder(sat, 11494, 22000, 1, 1, 1, "ARD");
        b.addService(tp, {.name = "Other program", .svcId = 1});
    });
}

}  // namespace

class TestOutsideChanges : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files_;
    QString fresh(const QString& name) {
        return freshFduFile(files_.filePath(name), twoSatelliteDatabase);
    }

private slots:
    void aSaveAsksAndEachAnswerDoesWhatItSays() {
        using Answer = UserDialogs::Answer;
        struct Case {
            Answer answer;
            std::string onDisk;  // the first channel of the file afterwards
            bool stillModified;
            QString shown;  // the first channel the window shows
        };
        const std::vector<Case> cases{
            {Answer::Cancel, "Other program", true, "Mine"},
            {Answer::Overwrite, "Mine", false, "Mine"},
            {Answer::Reload, "Other program", false, "Other program"},
            {Answer::SaveAs, "Other program", false, "Mine"},
        };
        for (const Case& c : cases) {
            const QString file = fresh(QStringLiteral("changed.fdu"));
            WindowSession s({file});
            QVERIFY(s.show());
            QVERIFY(s.renameFirstChannel(QStringLiteral("Mine")));
            QTest::qWait(10);
            QVERIFY(writeOtherVersion(file));
            s.dialogs().outsideAnswers = {c.answer};
            const QString copy = files_.filePath(QStringLiteral("mine.fdu"));
            QFile::remove(copy);
            s.dialogs().saveName = copy;
            s.pressSave();
            QCOMPARE(s.dialogs().outsideQuestions.size(), 1);
            QVERIFY(s.dialogs().outsideQuestions[0].contains(
                QStringLiteral("changed by another program")));
            QCOMPARE(firstServiceName(file), c.onDisk);
            QCOMPARE(s.dm().isModified(), c.stillModified);
            QCOMPARE(s.cell(s.grid("SVC_TVGridEh"), 0, "Name"), c.shown);
            if (c.answer == Answer::SaveAs)
                QCOMPARE(firstServiceName(copy), std::string("Mine"));
        }
    }

    void betweenTwoSavesAndOnReturnTheChangeIsNoticed() {
        const QString file = fresh(QStringLiteral("twice.fdu"));
        WindowSession s({file});
        QVERIFY(s.show());
        QVERIFY(s.renameFirstChannel(QStringLiteral("First save")));
        s.pressSave();
        QVERIFY(s.dialogs().outsideQuestions.isEmpty());
        QCOMPARE(firstServiceName(file), std::string("First save"));

        QVERIFY(s.renameFirstChannel(QStringLiteral("Second save")));
        QVERIFY(writeOtherVersion(file));
        // Back in the window: asked once per change.
        s.window().checkOutsideChangeOnActivation();
        s.window().checkOutsideChangeOnActivation();
        QCOMPARE(s.dialogs().outsideQuestions.size(), 1);
        QCOMPARE(firstServiceName(file), std::string("Other program"));
        // Cancelled there; the save asks again.
        s.dialogs().outsideAnswers = {UserDialogs::Answer::Overwrite};
        s.pressSave();
        QCOMPARE(s.dialogs().outsideQuestions.size(), 2);
        QCOMPARE(firstServiceName(file), std::string("Second save"));
        QVERIFY(!s.dm().isModified());
        // Saved by us: no question at the next save.
        QVERIFY(s.renameFirstChannel(QStringLiteral("Third save")));
        s.pressSave();
        QCOMPARE(s.dialogs().outsideQuestions.size(), 2);
    }

    void twoEditorsOfOneFileNeverBothSaveSilently() {
        const QString file = fresh(QStringLiteral("shared.fdu"));
        QTemporaryDir state;
        StartupOptions options;
        options.arguments = {file};
        WindowSession first(options, state.path());
        QVERIFY(first.show());
        QVERIFY(first.dialogs().informations.isEmpty());
        WindowSession second(options, state.path());
        QVERIFY(second.show());
        QCOMPARE(second.dialogs().informations.size(), 1);
        QVERIFY(second.dialogs().informations[0].contains(
            QStringLiteral("open in another Mivora window")));

        // Two windows: the menu command rather than a shortcut that goes to the active one.
        QVERIFY(first.renameFirstChannel(QStringLiteral("From the first")));
        QVERIFY(first.window().SaveItemClick());
        QVERIFY(first.dialogs().outsideQuestions.isEmpty());
        QVERIFY(second.renameFirstChannel(QStringLiteral("From the second")));
        QVERIFY(!second.window().SaveItemClick());
        QCOMPARE(second.dialogs().outsideQuestions.size(), 1);
        QCOMPARE(firstServiceName(file), std::string("From the first"));
    }
};

QTEST_MAIN(TestOutsideChanges)
#include "test_outside_changes.moc"
