// The layout is written soon after it changes, not only at a clean exit, so that a crash
// loses at most the last second of it.
#include "WindowTestSupport.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QTest>

using namespace mivora;

class TestSettingsSaving : public QObject {
    Q_OBJECT

private slots:
    void aLayoutChangeIsWrittenWithinASecond() {
        WindowSession s;
        QVERIFY(s.show());
        const QString settings = s.window().settingsFile();
        // Whatever showing the window wrote has been written.
        QTest::qWait(TfrmMain::kSettingsSaveMs + 300);
        const QByteArray shown = fileBytes(settings);

        QHeaderView* titles = s.grid("SVC_TVGridEh")->horizontalHeader();
        titles->resizeSection(1, titles->sectionSize(1) + 57);
        s.find<QDockWidget>("TBXDockablePanel4")->setFloating(true);
        QTRY_VERIFY_WITH_TIMEOUT(fileBytes(settings) != shown, TfrmMain::kSettingsSaveMs + 500);
        QTest::qWait(TfrmMain::kSettingsSaveMs + 300);
        const QByteArray written = fileBytes(settings);

        // What was written is what a clean exit writes: a crash now would lose nothing.
        QVERIFY(s.window().close());
        QCOMPARE(fileBytes(settings), written);
    }
};

QTEST_MAIN(TestSettingsSaving)
#include "test_settings_saving.moc"
