// One language at a time: every text of the window follows the language chosen, and a
// switch changes all of them at once.
#include "HostileFiles.h"
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"
#include "exchange/ApplyOrder.h"
#include "platform/DriveLister.h"
#include "settings/Language.h"
#include "window/ApplyOrderDialog.h"
#include "window/CompareDialog.h"
#include "window/LookupComboBox.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <set>

using namespace mivora;

namespace {

// Drives a real main window through language switches and checks the texts it shows. windowTexts
// gathers captions, hints, titles and cells into one list, and offending filters that list with
// hasCyrillic or hasEnglishWord, so that a failure names each text left in the wrong language.
// chooseLanguage works the language menu, while the session's recorded dialogs give the tests the
// message boxes to read. The slots share exeDir_, with the language files, and files_, with the
// databases, and initTestCase must fill both before any of them runs. A language left chosen can
// reach a later slot, so the order of the slots matters.
class NoDrives : public DriveLister {
public:
    QStringList removableDriveRoots() const override { return {}; }
};

// A text the window shows, with where it was found, for the failure message.
struct ShownText {
    // Object name and kind of text, as in "UndoItem.toolTip"; an object without a name leaves only
    // the part from the dot on.
    QString where;
    QString text;
};

void addText(std::vector<ShownText>& texts, const QObject* object, const char* what,
             const QString& text) {
    // Empty texts are dropped, so a text that is blank in one language and filled in the other
    // changes the length of the list. everyTextFollowsTheChosenLanguage relies on this when it
    // compares sizes.
    if (!text.isEmpty())
        texts.push_back({object->objectName() + QLatin1Char('.') + QLatin1String(what), text});
}

void addHeaders(std::vector<ShownText>& texts, const TableModel* model) {
    for (int c = 0; c < model->columnCount(); ++c)
        addText(texts, model, "title", model->headerData(c, Qt::Horizontal).toString());
}

// Everything the window shows that is its own text and not the user's data: captions,
// hints, titles, tabs, column titles, the names of the constant lists and the timer
// grid's names.
std::vector<ShownText> windowTexts(WindowSession& s) {
    std::vector<ShownText> texts;
    TfrmMain& w = s.window();
    // Data and names rather than texts: file names, group names, drive roots, what the
    // status panels say about the current rows.
    std::set<const QObject*> dataMenus{s.find<QMenu>("LanguageMenu"),
                                       s.find<QMenu>("TBXSubmenuItem2Menu")};
    // findChildren goes through all levels below the window, so actions owned by menus and
    // toolbars are found as well.
    for (QAction* action : w.findChildren<QAction*>()) {
        // Left out by its object name, wherever the action is attached.
        if (action->objectName() == QLatin1String("Curlng"))
            continue;
        bool data = false;
        // An action counts as data when one of these menus is its parent or the only object it is
        // attached to. An action that sits both in such a menu and on a toolbar has two associated
        // objects, so unless the menu is its parent it is still checked.
        for (const QObject* menu : dataMenus)
            data = data || action->parent() == menu ||
                   (action->associatedObjects().size() == 1 &&
                    action->associatedObjects().constFirst() == menu);
        if (data)
            continue;
        addText(texts, action, "text", action->text());
        addText(texts, action, "toolTip", action->toolTip());
    }
    for (const QSystemTrayIcon* tray : w.findChildren<QSystemTrayIcon*>())
        addText(texts, tray, "toolTip", tray->toolTip());
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label with a frame contributes no text, because the framed panels show data; its
            // tool tip is still collected further down.
            if (label->frameShape() == QFrame::NoFrame)
                addText(texts, label, "text", label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            addText(texts, button, "text", button->text());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            // Tab captions belong to the tab widget and not to the pages, so they have to be asked
            // for by index.
            for (int i = 0; i < tabs->count(); ++i)
                addText(texts, tabs, "tab", tabs->tabText(i));
        } else if (auto* box = qobject_cast<LookupComboBox*>(widget)) {
            // The items of constant lists; a table's list shows the user's rows, under titles.
            if (auto* table = qobject_cast<const TableModel*>(box->model()))
                addHeaders(texts, table);
            else
                for (int i = 0; i < box->count(); ++i)
                    addText(texts, box, "item", box->itemText(i));
        }
        // A separate test and not another branch of the chain above: docks and toolbars add their
        // title to whatever else was collected.
        if (qobject_cast<QDockWidget*>(widget) || qobject_cast<QToolBar*>(widget))
            addText(texts, widget, "windowTitle", widget->windowTitle());
        addText(texts, widget, "toolTip", widget->toolTip());
    }
    // The grids are named one by one because their titles live in the table models, which the walk
    // over the widgets does not read.
    for (const char* name : {"SatDBGrid", "LNBDBGrid", "TpDBGrid", "SVC_TVGridEh", "SVC_Rd_Grid",
                             "DBGridEh6", "DBGridEh9", "DBGridEh7", "DBGridEh1"}) {
        const TableModel* model = s.grid(name)->tableModel();
        addHeaders(texts, model);
        // A column with a pick list has a second model, whose titles show once the list drops
        // down.
        for (const DBGridColumn& column : model->columns())
            if (column.listModel)
                addHeaders(texts, column.listModel);
    }
    // The timer names, in the cells of the timer grid.
    DBGrid* timers = s.grid("DBGridEh1");
    // These two fields hold words of the program inside a data grid. With no timer rows the loop
    // adds nothing, so a test that means to cover them must load a file with timers first.
    for (int row = 0; row < s.rows(timers); ++row)
        for (const char* field : {"alarmModeName", "alarmDaysName"})
            addText(texts, timers, field, s.cell(timers, row, field));
    // Qt's own texts, as the context menu of a text field shows them.
    QLineEdit field;
    // The field has no parent and so is not found among the window's children, and
    // createStandardContextMenu leaves the menu to its caller to delete, hence the unique_ptr.
    const std::unique_ptr<QMenu> fieldMenu(field.createStandardContextMenu());
    // The shortcut after the tab and the mnemonic mark are cut off, so "Cu&t\tCtrl+X" becomes
    // "Cut". Otherwise "Ctrl" would count as an English word in a Russian menu, and the mark would
    // split words in two.
    for (const QAction* item : fieldMenu->actions())
        if (!item->isSeparator())
            addText(texts, fieldMenu.get(), "item",
                    item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')));
    // This menu is read as it stands. A test that wants it filled for the present language emits
    // its aboutToShow before calling windowTexts.
    for (const QMenu* menu : {s.find<QMenu>("TBXSubmenuItem3Menu")})
        for (const QAction* item : menu->actions())
            addText(texts, menu, "item", item->text());
    return texts;
}

// Returns one "where: text" line for each text the predicate rejects and an empty string when
// there is none. The tests use the result twice, as the condition and as the failure message.
QString offending(const std::vector<ShownText>& texts,
                  const std::function<bool(const QString&)>& wrong) {
    QStringList found;
    for (const ShownText& shown : texts)
        if (wrong(shown.text))
            found << shown.where + QStringLiteral(": ") + shown.text;
    return found.join(QLatin1Char('\n'));
}

bool hasCyrillic(const QString& text) {
    // Matches by Unicode script, so a single Cyrillic letter anywhere is enough. Being static, the
    // pattern is built once for all the texts.
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic);
}

// An English word in a Russian text; names and units are not words of either language.
bool hasEnglishWord(const QString& text) {
    // The lookup is case-sensitive, which is why both "FDU" and "fdu" are listed. A new product
    // name or unit in the Russian texts has to be added here, or the tests report it as English.
    static const std::set<QString> names{
        "LNB",    "USALS",   "DiSEqC", "AC3", "CAS", "SID",    "PMT",  "PCR",  "PID",   "TSID",
        "Mivora", "Ornivex", "V2X",    "OCS", "DP",  "Legacy", "Twin", "Quad", "v1",    "https",
        "mivora", "example", "org",    "FDU", "fdu", "CSV",    "csv",  "PDF",  "SvcId", "XML"};
    // A word starts with a Latin letter and may go on with digits, so "V2X" is one token, while
    // "SvcId 9" yields just "SvcId", which is a listed name.
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
    for (const QRegularExpressionMatch& match : word.globalMatch(text)) {
        const QString token = match.captured();
        // Single letters pass, as they stand for things like a polarisation: "11953 H" gives the
        // token "H" and is accepted.
        if (token.size() > 1 && !names.count(token))
            return true;
    }
    return false;
}

}  // namespace

class TestLanguages : public QObject {
    Q_OBJECT

    QTemporaryDir exeDir_;
    // Holds the databases that the tests write and open. The directory is deleted with the test
    // object, so nothing has to be cleaned up by hand.
    QTemporaryDir files_;

    // Each session gets the same program directory and so finds the same Language folder. The
    // arguments are the files to open at the start; without any, the window starts with no file
    // given.
    StartupOptions options(QStringList arguments = {}) const {
        StartupOptions options;
        options.exeDir = exeDir_.path();
        options.arguments = std::move(arguments);
        return options;
    }

    // Picks the item by the file name in its data and not by its caption, so the lookup works in
    // whichever language is shown.
    static void chooseLanguage(WindowSession& s, const QString& fileName) {
        QMenu* menu = s.find<QMenu>("LanguageMenu");
        // The menu is never popped up here, so the signal that normally precedes showing it is
        // emitted by hand to let its items be prepared.
        emit menu->aboutToShow();
        for (QAction* item : menu->actions())
            if (item->data().toString() == fileName) {
                item->trigger();
                return;
            }
        // QFAIL marks the test as failed but returns from this helper only; the calling test goes
        // on with its next line.
        QFAIL(qPrintable(QStringLiteral("no language item ") + fileName));
    }

private slots:
    void initTestCase() {
        // A failure in this slot makes Qt Test skip all the others, so none of them runs without
        // its language files.
        QVERIFY(QDir(exeDir_.path()).mkdir(QStringLiteral("Language")));
        // With MIVORA_SOURCE_DIR unset this becomes "/Language/", and the copies below then fail.
        const QString shipped = qEnvironmentVariable("MIVORA_SOURCE_DIR") + "/Language/";
        for (const char* name : {"English.lng", "Russian.lng"})
            QVERIFY(QFile::copy(shipped + name, exeDir_.filePath("Language/") + name));
        QVERIFY(writeDemoFile(files_.filePath(QStringLiteral("demo.fdu"))));
    }

    // Undo steps are named in the language shown, whichever they were made in: the
    // history list, the Undo and Redo hints, counts in the language's plural forms.
    void stepsAreNamedInTheLanguageShown() {
        WindowSession s(options({files_.filePath(QStringLiteral("demo.fdu"))}));
        QVERIFY(s.show());
        s.find<QAction>("HistoryToggleItem")->trigger();
        DBGrid* tv = s.grid("SVC_TVGridEh");
        s.clickRow(tv, 0);
        // Read before the deletion, since row 0 shows the next channel afterwards and the expected
        // step text needs the deleted name.
        const QString name = s.cell(tv, 0, "Name");
        s.find<QAction>("TBXItem2")->trigger();
        TDM_V2x& dm = s.dm();
        // The two ids are collected first, so that no row is removed while the table is being
        // walked.
        std::vector<RowId> two;
        for (RowId row : dm.ServiceTable.rows())
            if (two.size() < 2)
                two.push_back(row);
        QCOMPARE(s.window().editor().selection().deleteServices(two), 2);
        auto* list = s.find<QListWidget>("HistoryList");
        // Starts at item 1, so the two deletions are expected in items 1 and 2, oldest first; item
        // 0 is not compared.
        const auto lines = [list] {
            QStringList texts;
            for (int i = 1; i < list->count(); ++i)
                texts << list->item(i)->text();
            return texts;
        };
        const auto hints = [&s] {
            return QStringList{s.find<QAction>("UndoItem")->toolTip(),
                               s.find<QAction>("RedoItem")->toolTip()};
        };
        const QStringList english{"Delete channel " + name, "Delete 2 channels"};
        // Polls while events are processed, because the list need not be up to date the moment the
        // deletion returns.
        QTRY_COMPARE(lines(), english);

        chooseLanguage(s, QStringLiteral("Russian.lng"));
        // Compared without waiting: the switch has to rename the steps before trigger returns. The
        // count picks the plural form, so 2 gives "канала" where 5 would give "каналов".
        QCOMPARE(lines(), (QStringList{QString::fromUtf8("Удалить канал ") + name,
                                       QString::fromUtf8("Удалить 2 канала")}));
        // Just the Undo hint is checked here, as nothing has been undone yet and Redo has no step
        // to name.
        QCOMPARE(hints().constFirst(), QString::fromUtf8("Отменить: Удалить 2 канала"));
        // Moves the newer step from Undo to Redo, so each hint now names a different step.
        s.window().UndoItemClick();
        QCOMPARE(hints(), (QStringList{QString::fromUtf8("Отменить: Удалить канал ") + name,
                                       QString::fromUtf8("Повторить: Удалить 2 канала")}));

        chooseLanguage(s, QStringLiteral("English.lng"));
        // Both lines are still expected although the second step is undone: the history list keeps
        // undone steps.
        QCOMPARE(lines(), english);
        QCOMPARE(hints(), (QStringList{"Undo Delete channel " + name, "Redo Delete 2 channels"}));
    }

    // The Compare and Apply order dialogs name the TV and radio lists in the language
    // shown; the command line's texts stay English.
    void exchangeDialogsNameTheListsInTheLanguage() {
        // A reference to the texts the whole process uses. This test changes them without a
        // window, so it also has to put them back.
        LanguageTexts& texts = currentLanguageTexts();
        QVERIFY(texts.applyFile(exeDir_.filePath(QStringLiteral("Language/Russian.lng"))));
        DatabaseDiff diff;
        for (const char* list : {"TV", "Radio"}) {
            DiffEntry entry;
            entry.list = list;
            entry.name = "BBC";
            entry.newPlace = 1;
            diff.entries.push_back(entry);
        }
        // One ambiguous name for each of the two list values, 1 and 0, so that both lists have to
        // be named here too.
        diff.ambiguousNames = {{1, "BBC", 2, 2}, {0, "BBC", 2, 2}};
        CompareDialog compare(diff, QStringLiteral("other.fdu"));
        QStringList shown;
        // Goes through every cell of every table in the dialog, so the check does not depend on
        // the column that holds the list's name.
        for (QTableView* view : compare.findChildren<QTableView*>())
            for (int r = 0; r < view->model()->rowCount(); ++r)
                for (int c = 0; c < view->model()->columnCount(); ++c)
                    shown << view->model()->index(r, c).data().toString();

        ApplyOrderReport report;
        report.matched = 1;
        report.unmatchedInDatabase = {{"TV", 3, "ZDF", "Astra", "11953 H"}};
        report.unmatchedInReference = {{"Radio", 4, "NDR", "Astra", "12266 H"}};
        report.ambiguousNames = diff.ambiguousNames;
        shown << ApplyOrderDialog::reportText(report);
        // Restored before the first check on the texts collected: a failing QVERIFY2 leaves the
        // test at once, and later slots would then start with Russian texts.
        texts = LanguageTexts();

        const QString all = shown.join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QStringLiteral("TV")) && !all.contains(QStringLiteral("Radio")),
                 qPrintable(all));
        // The data names each list four times: in a diff entry, in an ambiguous name of the diff,
        // in an unmatched row and in an ambiguous name of the report. A count below four means
        // that one place still shows the stored English key.
        QVERIFY2(
            all.count(QString::fromUtf8("ТВ")) >= 4 && all.count(QString::fromUtf8("Радио")) >= 4,
            qPrintable(all));
        // The same report, formatted with default texts, gives the command line's wording, so the
        // translation has to happen while formatting and not in the report's data.
        const std::string english = applyOrderText(report, ApplyOrderTexts{});
        QVERIFY(english.find("TV 3 \"ZDF\"") != std::string::npos);
        QVERIFY(english.find("Radio \"BBC\"") != std::string::npos);
    }

    void everyTextFollowsTheChosenLanguage() {
        WindowSession s(options({files_.filePath(QStringLiteral("demo.fdu"))}));
        // Replaced before the window shows, so the drives plugged into the machine that runs the
        // test add no entries.
        s.window().setDriveLister(std::make_unique<NoDrives>());
        QVERIFY(s.show());
        emit s.find<QMenu>("TBXSubmenuItem3Menu")->aboutToShow();
        // Without timer rows windowTexts would pass over the alarm names, and the checks below
        // would say nothing about them.
        QVERIFY(s.rows(s.grid("DBGridEh1")) > 0);

        // A first start shows English.
        QCOMPARE(s.window().currentLanguage(), QStringLiteral("English.lng"));
        const std::vector<ShownText> english = windowTexts(s);
        // Guards against a collector that finds nothing: an empty list would pass both language
        // checks.
        QVERIFY(english.size() > 150);
        QVERIFY2(offending(english, hasCyrillic).isEmpty(),
                 qPrintable(offending(english, hasCyrillic)));

        chooseLanguage(s, QStringLiteral("Russian.lng"));
        emit s.find<QMenu>("TBXSubmenuItem3Menu")->aboutToShow();
        const std::vector<ShownText> russian = windowTexts(s);
        // Equal sizes mean that no text went blank or appeared with the switch, which the search
        // for English words alone could not tell.
        QCOMPARE(russian.size(), english.size());
        QVERIFY2(offending(russian, hasEnglishWord).isEmpty(),
                 qPrintable(offending(russian, hasEnglishWord)));
        // An exact value, because the general check merely proves that no English is left. The
        // cell joins the short names for Monday, Wednesday and Friday.
        QCOMPARE(s.cell(s.grid("DBGridEh1"), 2, "alarmDaysName"), QString::fromUtf8("Пн.Ср.Пт."));
        s.window().TBXItem9Click();
        // The click handler reports through an information box, which the session records instead
        // of showing; the newest one is read.
        QVERIFY2(!hasEnglishWord(s.dialogs().informations.constLast()),
                 qPrintable(s.dialogs().informations.constLast()));

        // And back: nothing of the other language stays behind.
        chooseLanguage(s, QStringLiteral("English.lng"));
        emit s.find<QMenu>("TBXSubmenuItem3Menu")->aboutToShow();
        const std::vector<ShownText> again = windowTexts(s);
        QVERIFY2(offending(again, hasCyrillic).isEmpty(),
                 qPrintable(offending(again, hasCyrillic)));
        // Compared index by index, which works because windowTexts visits the same objects in the
        // same order each time.
        for (std::size_t i = 0; i < english.size(); ++i)
            QCOMPARE(again[i].text, english[i].text);
    }

    void fileMessagesFollowTheChosenLanguage() {
        // Returns the path written, or an empty string when the file cannot be opened for writing.
        auto writeBytes = [&](const QString& name, const hostile::Bytes& bytes) {
            const QString path = files_.filePath(name);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return QString();
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qint64>(bytes.size()));
            return path;
        };
        auto readBytes = [](const QString& path) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return hostile::Bytes();
            const QByteArray data = file.readAll();
            return hostile::Bytes(data.begin(), data.end());
        };
        // A service on a transponder the file does not have, and data past the image.
        const QString dangling = files_.filePath(QStringLiteral("dangling.fdu"));
        QVERIFY(writeFduFile(dangling, [](DemoBuilder& b) {
            b.addGroups({"Group 1"});
            const auto satellite = b.addSatellite("Astra", 19.2, b.addLnb({}));
            // The first service has a real transponder and the second refers to 999, which was
            // never added, so exactly one service dangles.
            b.addService(b.addTransponder(satellite, 11494, 22000, 1, 1, 1, "ARD"),
                         {.name = "Das Erste", .svcId = 1});
            b.addService(999, {.name = "Lost", .svcId = 9});
        }));
        // The file is padded with zeros to 2u << 20, which is 2,097,152 bytes, and the byte at
        // offset 1,500,000 is set. That offset is what the warning has to quote below.
        hostile::Bytes padded = hostile::zeroPadded(readBytes(dangling), 2u << 20);
        padded[1500000] = 1;
        const QString withFindings = writeBytes(QStringLiteral("findings.fdu"), padded);
        hostile::Bytes cut = readBytes(dangling);
        cut.resize(cut.size() / 2);
        // Five ways for a file to fail: a section that ends early, a corrupt section, a file cut
        // in half, plain text, and a path at which nothing was written.
        const QStringList damaged{
            writeBytes(QStringLiteral("ends-early.fdu"), hostile::damagedServices(50, true)),
            writeBytes(QStringLiteral("corrupt.fdu"), hostile::damagedServices(50, false)),
            writeBytes(QStringLiteral("cut.fdu"), cut),
            writeBytes(QStringLiteral("text.fdu"), hostile::Bytes(2000, 'a')),
            files_.filePath(QStringLiteral("missing.fdu")),
        };

        WindowSession s(options());
        QVERIFY(s.show());
        chooseLanguage(s, QStringLiteral("Russian.lng"));
        // openName is the answer the recorded file dialog gives, so triggering the action runs the
        // whole open command without a real dialog.
        auto open = [&](const QString& path) {
            s.dialogs().openName = path;
            s.find<QAction>("TBXItem1")->trigger();
        };
        // The file's name is the user's; the rest of the box is the language's.
        auto checkRussian = [](QString message, const QString& path) {
            // The message is taken by value so that the path can be cut out of it; names such as
            // "findings.fdu" would otherwise count as English words.
            message.remove(path);
            QVERIFY2(hasCyrillic(message) && !hasEnglishWord(message), qPrintable(message));
        };
        for (const QString& path : damaged) {
            open(path);
            // takeFirst empties the list again for the next file, so a count of 1 means one box
            // per damaged file, neither none nor two.
            QCOMPARE(s.dialogs().errors.size(), 1);
            checkRussian(s.dialogs().errors.takeFirst(), path);
        }
        QVERIFY(s.dialogs().warnings.isEmpty());

        open(withFindings);
        // Findings do not stop the file from loading, so they come as one warning and no error.
        QVERIFY(s.dialogs().errors.isEmpty());
        QCOMPARE(s.dialogs().warnings.size(), 1);
        const QString findings = s.dialogs().warnings.constFirst();
        QVERIFY2(findings.contains(QStringLiteral("1,500,000")), qPrintable(findings));
        // Identifies the dangling service by its number. The Russian check still passes, as
        // "SvcId" is among the accepted names.
        QVERIFY2(findings.contains(QStringLiteral("SvcId 9")), qPrintable(findings));
        checkRussian(findings, withFindings);
    }

    // One fault, one text: the window says what mivora-fdu check and dump say.
    void windowAndToolGiveOneMessageForOneFault() {
        const QString tool = qEnvironmentVariable("MIVORA_FDU");
        if (tool.isEmpty())
            QSKIP("MIVORA_FDU is not set");
        QFile demo(files_.filePath(QStringLiteral("demo.fdu")));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        const QByteArray whole = demo.readAll();
        auto bytesOf = [](const hostile::Bytes& bytes) {
            return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
        };
        // Each case is damaged in a different way, so the window and the tool have to agree on
        // each kind of message and not just on one.
        const std::pair<const char*, QByteArray> cases[] = {
            {"cut-short.fdu", whole.left(whole.size() / 2)},
            {"section-ends-early.fdu", bytesOf(hostile::damagedServices(50, true))},
            {"section-corrupt.fdu", bytesOf(hostile::damagedServices(50, false))},
            {"not-fdu.fdu", QByteArray(2000, 'a')},
        };
        WindowSession s(options());
        QVERIFY(s.show());
        // Runs the tool to its end and returns standard output as first and standard error as
        // second.
        auto run = [&](const QStringList& arguments) {
            QProcess process;
            process.start(tool, arguments);
            process.waitForFinished();
            return std::pair{QString::fromUtf8(process.readAllStandardOutput()),
                             QString::fromUtf8(process.readAllStandardError())};
        };
        for (const auto& [name, bytes] : cases) {
            const QString path = files_.filePath(QLatin1String(name));
            QVERIFY(writeBytes(path, bytes));
            QVERIFY(!s.window().OpenFduFile(path));
            QCOMPARE(s.dialogs().errors.size(), 1);
            const QString shown = s.dialogs().errors.takeFirst();
            QVERIFY2(!shown.startsWith(QStringLiteral("error"), Qt::CaseInsensitive),
                     qPrintable(shown));
            // The path has to stand on a line of its own with text before and after it, not just
            // somewhere in the message.
            QVERIFY2(shown.contains(QStringLiteral("\nFile: ") + path + QLatin1Char('\n')),
                     qPrintable(shown));
            // dump writes the fault to standard error behind the program's name; the rest has to
            // equal the window's text to the last character.
            QCOMPARE(run({QStringLiteral("dump"), path}).second,
                     QStringLiteral("mivora-fdu: ") + shown + QLatin1Char('\n'));
            // check reports the same text on standard output, without a prefix and before anything
            // else it prints.
            const QString checked = run({QStringLiteral("check"), path}).first;
            QVERIFY2(checked.startsWith(shown + QLatin1Char('\n')), qPrintable(checked));
        }
    }

    // The file dialog is Qt's: its column titles and dates follow the language.
    void qtTextsAndDatesFollowTheChosenLanguage() {
        // Without this file Qt has no Russian texts to load, and the test would fail for the
        // installation and not for the program.
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                               QStringLiteral("/qtbase_ru.qm")))
            QSKIP("Qt's Russian translations are not installed");
        WindowSession s(options());
        QVERIFY(s.show());
        // Evaluated anew on each call, since both the translators and the default locale change
        // with the language. The column title comes first and the date last.
        auto qtTexts = [] {
            return QStringList{QCoreApplication::translate("QFileSystemModel", "Date Modified"),
                               QLocale().toString(QDate(2026, 12, 31), QLocale::LongFormat)};
        };
        chooseLanguage(s, QStringLiteral("Russian.lng"));
        QCOMPARE(QLocale().language(), QLocale::Russian);
        // The long date format spells out the month, so a date left in English would be caught by
        // its words.
        for (const QString& text : qtTexts())
            QVERIFY2(hasCyrillic(text) && !hasEnglishWord(text), qPrintable(text));
        chooseLanguage(s, QStringLiteral("English.lng"));
        QCOMPARE(QLocale().language(), QLocale::English);
        QCOMPARE(qtTexts().constFirst(), QStringLiteral("Date Modified"));
        QVERIFY(!hasCyrillic(qtTexts().constLast()));
    }

    // Qt formats the file list with the system's locale: the dialogs show sizes, dates and
    // type names in the chosen language instead.
    void fileDialogListFollowsTheChosenLanguage() {
        // A folder of its own, so the dialog lists exactly two entries, "sub" and "list.fdu".
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        const QString filePath = folder.filePath(QStringLiteral("list.fdu"));
        QFile file(filePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 6000 / 1024 is about 5.86, so the size is shown with decimals and a unit, both of which
        // depend on the language.
        file.write(QByteArray(6000, 'x'));
        file.close();
        // Read after the file is closed, as writing the buffered bytes would still change the
        // time.
        const QDateTime modified = QFileInfo(filePath).lastModified();
        WindowSession s(options());
        QVERIFY(s.show());
        struct Case {
            const char* language;
            QLocale::Language locale;
            const char* folder;
            const char* fduFile;
        };
        const Case cases[] = {
            {"Russian.lng", QLocale::Russian, "Папка", "Файл fdu"},
            {"English.lng", QLocale::English, "Folder", "fdu File"},
        };
        for (const Case& c : cases) {
            chooseLanguage(s, QString::fromLatin1(c.language));
            const QLocale locale(c.locale);
            QMap<QString, QStringList> rows;  // name: size, type, date
            // Set up before the dialog opens, because openFileName blocks; the timer fires inside
            // the dialog's own event loop.
            QTimer::singleShot(50, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QAbstractProxyModel* proxy = dialog->proxyModel();
                QVERIFY(proxy);
                auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
                QVERIFY(files);
                // The view sits on a proxy, so the folder's index has to be mapped before it can
                // serve as the parent of the rows.
                const QModelIndex root = proxy->mapFromSource(files->index(folder.path()));
                // QFileSystemModel reads folders in a background thread, so the two rows may
                // arrive later than the dialog.
                QTRY_COMPARE(proxy->rowCount(root), 2);
                for (int row = 0; row < 2; ++row) {
                    QStringList texts;
                    for (int column = 1; column <= 3; ++column)
                        texts << proxy->index(row, column, root).data().toString();
                    // Keyed by name, so the sort order of the dialog does not matter.
                    rows[proxy->index(row, 0, root).data().toString()] = texts;
                }
                // Ends the modal loop, so openFileName returns an empty name and the test goes on.
                dialog->reject();
            });
            StandardDialogs standard;
            QVERIFY(standard.openFileName(&s.window(), folder.path()).isEmpty());
            QCOMPARE(rows.value(QStringLiteral("list.fdu")),
                     (QStringList{locale.formattedDataSize(6000), QString::fromUtf8(c.fduFile),
                                  locale.toString(modified, QLocale::ShortFormat)}));
            // Index 1 of the collected texts is column 2, the type; a folder's size and date are
            // not compared.
            QCOMPARE(rows.value(QStringLiteral("sub")).value(1), QString::fromUtf8(c.folder));
        }
    }

    void chosenLanguageShowsFromTheStart() {
        {
            // The inner scope destroys the first session before the second starts, as a restart
            // does. This slot comes last because it leaves Russian chosen, while
            // everyTextFollowsTheChosenLanguage expects English at its start.
            WindowSession s(options());
            QVERIFY(s.show());
            chooseLanguage(s, QStringLiteral("Russian.lng"));
            QVERIFY(s.window().close());
        }
        WindowSession s(options({files_.filePath(QStringLiteral("demo.fdu"))}));
        QVERIFY(s.show());
        QCOMPARE(s.window().currentLanguage(), QStringLiteral("Russian.lng"));
        const std::vector<ShownText> texts = windowTexts(s);
        QVERIFY2(offending(texts, hasEnglishWord).isEmpty(),
                 qPrintable(offending(texts, hasEnglishWord)));
        // So do the messages of the file commands.
        const QString text = files_.filePath(QStringLiteral("notes.fdu"));
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a channel list\n");
        notes.close();
        QVERIFY(!s.window().OpenFduFile(text));
        QCOMPARE(s.dialogs().errors.size(), 1);
        QVERIFY2(
            s.dialogs().errors.constFirst().startsWith(QString::fromUtf8("Неверный формат FDU")),
            qPrintable(s.dialogs().errors.constFirst()));
        // A good file after the rejected one: the failed open must not keep the window from
        // loading, and reloading must not bring English texts back.
        QVERIFY(s.window().OpenFduFile(files_.filePath(QStringLiteral("demo.fdu"))));
        const std::vector<ShownText> reopened = windowTexts(s);
        QVERIFY2(offending(reopened, hasEnglishWord).isEmpty(),
                 qPrintable(offending(reopened, hasEnglishWord)));
        // The buttons of the program's message boxes too.
        QStringList buttons;
        // askToSave blocks in its own event loop, so the timer is armed first. It reads the
        // captions and then presses Cancel, which is the answer checked below.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (const QAbstractButton* button : box->buttons())
                buttons << button->text();
            box->button(QMessageBox::Cancel)->click();
        });
        StandardDialogs standard;
        QCOMPARE(standard.askToSave(&s.window(), uiText(UiText::UnsavedQuestion)),
                 UserDialogs::Answer::Cancel);
        QCOMPARE(buttons.size(), 3);
        for (const QString& button : buttons)
            QVERIFY2(hasCyrillic(button) && !hasEnglishWord(button), qPrintable(button));
        // The question before closing is asked in the same language.
        s.dm().setModified(true);
        s.dialogs().answers.push_back(UserDialogs::Answer::Discard);
        QVERIFY(s.window().close());
        QCOMPARE(s.dialogs().questions.size(), 1);
        QVERIFY(hasCyrillic(s.dialogs().questions.constFirst()));
    }
};

// Runs the private slots in the order they are declared. The .moc file is included because a class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestLanguages)
#include "test_languages.moc"
