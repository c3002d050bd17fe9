// What a new user meets first: the window on a 1600x1000 screen, the file dialogs, and the
// timer's channel list.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "settings/IniFile.h"
#include "window/LookupComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace mivora;

namespace {

QFont boldFont(const QWidget* widget) {
    // Works on a copy, so the widget keeps its font. Measuring in bold gives the grids room for
    // the wider form of a text.
    QFont font = widget->font();
    font.setBold(true);
    return font;
}

std::string settingsValue(const QString& path, const char* section, const char* key) {
    IniFile file;
    file.load(path);
    // A missing section or key reads as an empty string, which then fails the caller's comparison
    // with a real folder.
    return file.value(section, key).value_or(std::string());
}

}  // namespace

class TestFirstUse : public QObject {
    Q_OBJECT

    QTemporaryDir files_;

    // Only builds the path; the file exists once initTestCase has written it.
    QString demo() const { return files_.filePath(QStringLiteral("demo.fdu")); }

private slots:
    void initTestCase() {
        QVERIFY(writeDemoFile(demo()));
        // The screen of the test platform (main below).
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1600, 1000));
    }

    void firstStartFitsTheScreenAndTheDemo() {
        WindowSession s({demo()});
        // Shown as the program shows it, at the size it chose.
        s.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
        // Lets pending layout and resize events run before the geometry is read.
        QTest::qWait(20);
        const QRect available = s.window().screen()->availableGeometry();
        const QRect window = s.window().geometry();
        // The window takes 85 percent of the available area each way, for example 1360 by 850 out
        // of 1600 by 1000. Two pixels of slack allow for rounding.
        QVERIFY2(qAbs(window.width() - available.width() * 0.85) <= 2,
                 qPrintable(QString::number(window.width())));
        QVERIFY(qAbs(window.height() - available.height() * 0.85) <= 2);
        // manhattanLength adds the horizontal and vertical offsets, so the two together may reach
        // four pixels.
        QVERIFY((window.center() - available.center()).manhattanLength() <= 4);

        // Every number of the left panels is shown whole; their long names may be cut (the
        // panels keep their designed widths) and scroll or show as a tooltip.
        for (const char* name : {"SatDBGrid", "LNBDBGrid", "TpDBGrid"}) {
            DBGrid* grid = s.grid(name);
            const QFontMetrics metrics(boldFont(grid));
            const TableModel* model = grid->tableModel();
            for (int c = 0; c < model->columnCount(); ++c) {
                // Text columns are the ones allowed to be cut, so only the others are measured.
                if (model->fieldAt(c)->type() == FieldType::Text)
                    continue;
                for (int row = 0; row < s.rows(grid); ++row) {
                    const QString text = model->index(row, c).data().toString();
                    // The 4 leaves room for the cell's margins beside the text. On failure the
                    // message names the grid, the column and the value.
                    QVERIFY2(metrics.horizontalAdvance(text) + 4 <= grid->columnWidth(c),
                             qPrintable(QStringLiteral("%1 %2: %3").arg(name).arg(c).arg(text)));
                }
            }
        }
        // The N columns take five digits, in every grid.
        for (const char* name : {"SatDBGrid", "LNBDBGrid", "TpDBGrid", "SVC_TVGridEh",
                                 "SVC_Rd_Grid", "DBGridEh6", "DBGridEh9", "DBGridEh7"}) {
            DBGrid* grid = s.grid(name);
            const TableModel* model = grid->tableModel();
            // The column is looked up by its field name because its position may differ between
            // grids. The widest number tried is 65535, whatever the demo holds.
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->fieldAt(c)->name() == "N")
                    QVERIFY2(
                        QFontMetrics(boldFont(grid)).horizontalAdvance(QStringLiteral("65535")) +
                                4 <=
                            grid->columnWidth(c),
                        name);
        }
    }

    void storedPlacementIsKept() {
        // Declared before the session so that the folder outlives the window that uses it.
        QTemporaryDir exeDir;
        QVERIFY(writeBytes(exeDir.filePath(QStringLiteral("Mivora.ini")),
                           "[TfrmMain]\r\nNormPos=100,120,900,720\r\n"));
        StartupOptions options;
        options.exeDir = exeDir.path();
        WindowSession s(options);
        s.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
        // The stored numbers are left, top, right and bottom, not a size: 900 - 100 gives the
        // width 800 and 720 - 120 the height 600.
        QCOMPARE(s.window().geometry(), QRect(100, 120, 800, 600));
    }

    void fileDialogsStartWhereTheUserWorks() {
        // A fresh settings folder, so no last folder from another test can change the first
        // proposal.
        QTemporaryDir exeDir;
        StartupOptions options;
        options.exeDir = exeDir.path();
        const QString first = files_.filePath(QStringLiteral("first"));
        const QString second = files_.filePath(QStringLiteral("second"));
        QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
        QVERIFY(QFile::copy(demo(), first + QStringLiteral("/mine.fdu")));
        {
            // This session ends with its block, before the settings file is read and a second
            // session starts on the same folder.
            WindowSession s(options);
            QVERIFY(s.show());
            ScriptedDialogs& dialogs = s.dialogs();
            // Nothing open and nothing used yet: the home folder.
            s.window().TBXItem1Click();
            QCOMPARE(dialogs.openFolders, QStringList{QDir::homePath()});

            dialogs.openName = first + QStringLiteral("/mine.fdu");
            s.window().TBXItem1Click();
            // With no name to hand out, the next click opens nothing and only records the folder
            // that was proposed.
            dialogs.openName.clear();
            s.window().TBXItem1Click();
            QCOMPARE(dialogs.openFolders.constLast(), first);
            // Save As proposes the open file's own name.
            dialogs.saveName = second + QStringLiteral("/copy");
            s.window().SaveAsItemClick();
            QCOMPARE(dialogs.saveProposals, QStringList{first + QStringLiteral("/mine.fdu")});
            QVERIFY(QFileInfo::exists(second + QStringLiteral("/copy.fdu")));
            // After the first save the copy is the open file, so its folder and name are proposed
            // now instead of those of mine.fdu.
            s.window().SaveAsItemClick();
            QCOMPARE(dialogs.saveProposals.constLast(), second + QStringLiteral("/copy.fdu"));
            QVERIFY(s.window().close());
        }
        // The last folder used was the one saved to, not the one opened from.
        QCOMPARE(
            settingsValue(exeDir.filePath(QStringLiteral("Mivora.ini")), "TfrmMain", "LastFolder"),
            second.toStdString());
        // The next start, with no file open, starts where the user was last.
        WindowSession s(options);
        QVERIFY(s.show());
        s.window().TBXItem1Click();
        QCOMPARE(s.dialogs().openFolders, QStringList{second});
    }

    void standardFileDialogsOfferFduFilesFirst() {
        QTemporaryDir folder;
        StandardDialogs dialogs;
        QStringList filters;
        QString directory;
        QString selected;
        // The dialog calls block until the dialog closes, so the look inside is scheduled
        // beforehand and runs from the dialog's own event loop. It has to be called again before
        // each dialog.
        auto inspect = [&] {
            QTimer::singleShot(50, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                filters = dialog->nameFilters();
                directory = dialog->directory().absolutePath();
                selected = dialog->selectedFiles().value(0);
                // Rejecting comes last, once the values are copied out. It ends the blocking call,
                // which then returns an empty name.
                dialog->reject();
            });
        };
        inspect();
        QVERIFY(dialogs.openFileName(nullptr, folder.path()).isEmpty());
        const QStringList expected{QStringLiteral("FDU channel databases (*.fdu)"),
                                   QStringLiteral("All files (*)")};
        QCOMPARE(filters, expected);
        QCOMPARE(directory, QDir(folder.path()).absolutePath());
        inspect();
        QVERIFY(
            dialogs.saveFileName(nullptr, folder.filePath(QStringLiteral("mine.fdu"))).isEmpty());
        QCOMPARE(filters, expected);
        QCOMPARE(selected, QDir(folder.path()).absoluteFilePath(QStringLiteral("mine.fdu")));
    }

    void timerChannelListShowsTypeAndNumberOnScreen() {
        WindowSession s({demo()});
        QVERIFY(s.show());
        TfrmMain& w = s.window();
        // The window at the screen's right edge, where a wide list would run off it.
        const QRect available = w.screen()->availableGeometry();
        // right() is the last pixel inside the area, hence the + 1. With an area of 1600 and a
        // frame of 1360 pixels, x is 1599 - 1360 + 1 = 240, and the frame ends exactly at the
        // edge.
        w.move(available.right() - w.frameGeometry().width() + 1, w.y());
        s.find<QTabWidget>("PageControl1")->setCurrentIndex(3);
        QTest::qWait(20);
        DBGrid* timers = s.grid("DBGridEh1");
        int channel = -1;
        for (int c = 0; c < timers->tableModel()->columnCount(); ++c)
            if (timers->tableModel()->fieldAt(c)->name() == "SvcName")
                channel = c;
        QVERIFY(channel >= 0);
        const QModelIndex cell = timers->tableModel()->index(0, channel);
        timers->setCurrentIndex(cell);
        // The combo box exists only while the cell is being edited, so the editor has to be opened
        // before it can be found.
        timers->edit(cell);
        auto* box = timers->findChild<LookupComboBox*>();
        QVERIFY(box);
        const QAbstractItemModel* list = box->model();
        QStringList titles;
        for (int c = 0; c < list->columnCount(); ++c)
            titles << list->headerData(c, Qt::Horizontal).toString();
        // Fixes the column order that the loop below relies on: the type is column 1 and the
        // number column 2.
        QCOMPARE(titles.mid(0, 3), (QStringList{"Name", "Type", "N"}));
        // TV and radio channels both start at 1; the type tells them apart.
        QStringList firsts;
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->index(row, 2).data().toString() == QLatin1String("1"))
                firsts << list->index(row, 1).data().toString();
        // Sorted because the order of the list does not matter here. The comparison also demands
        // exactly one channel numbered 1 of each type.
        firsts.sort();
        QCOMPARE(firsts, (QStringList{"Radio", "TV"}));

        box->showPopup();
        QTest::qWait(20);
        // The view sits inside a popup window of its own, and it is that window's screen position
        // that must lie within the available area.
        QWidget* popup = box->view()->window();
        QVERIFY(popup->isVisible());
        QVERIFY2(available.contains(popup->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(popup->x())
                                                                       .arg(popup->y())
                                                                       .arg(popup->width())
                                                                       .arg(popup->height())));
        box->hidePopup();
    }
};

// A screen of the size the window was found cut on.
MIVORA_WIDE_SCREEN_TEST_MAIN(TestFirstUse)

#include "test_first_use.moc"
