/*
 * Runs the real editor window in a throwaway environment, drives it with synthetic mouse and key
 * events, and answers its dialogs from queues that a test fills beforehand. A session saves four
 * environment variables, points them at temporary folders, then builds the window and its data
 * module; its destructor takes both down and puts the variables back. The file helpers work on
 * plain paths, apart from any session. The two process helpers prepare the environment first,
 * because a QApplication or a child program reads it as it starts.
 */
#include "WindowTestSupport.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "fdu/FduJson.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

namespace mivora {

namespace {

// Takes the front answer off the queue, so a script is used up question by question. With {Yes}
// queued, the first call gives Yes and the second gives otherwise: a question the script did not
// foresee is answered, not waited on.
UserDialogs::Answer nextAnswer(std::deque<UserDialogs::Answer>& answers,
                               UserDialogs::Answer otherwise) {
    if (answers.empty())
        return otherwise;
    const UserDialogs::Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

std::vector<std::vector<Value>> tableContents(TDM_V2x& dm) {
    std::vector<std::vector<Value>> rows;
    for (Table* table : dm.tables())
        for (RowId row : table->rows())
            rows.push_back(*table->storedValues(row));
    return rows;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Loads into a data module of its own, so the tables of a running session stay untouched. The file
// must hold at least one channel, as the first entry's name is read directly.
std::string firstServiceName(const QString& path) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    if (!loadFduFile(dm, fdu, path.toStdString()).loaded())
        return "<not loaded>";
    return databaseJson(dm, fdu)["ServiceTable"][0]["Name"].get<std::string>();
}

// Qt reports a focus widget only while its window is active, so the window must have been
// activated before, as showActive does.
bool focus(QWidget* widget) {
    widget->setFocus();
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; });
}

int runOnWideScreen(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& test) {
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "Wide", "x": 0, "y": 0, "width": 1600, "height": 1000,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Closed before the application is built, so that the buffered JSON is on disk when the
    // platform plugin reads it.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    QApplication app(argc, argv);
    // Built only now because widgets need a living QApplication; declared after app, the test
    // object is also destroyed before it.
    const std::unique_ptr<QObject> tests = test();
    return QTest::qExec(tests.get(), argc, argv);
}

bool startChildEditor(QProcess& child, const QString& slot,
                      const std::vector<std::pair<const char*, QString>>& variables,
                      const char* ready) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(QLatin1String(name), value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {slot});
    if (!child.waitForStarted())
        return false;
    // Output read here is consumed and not kept for the caller. A child that ends also ends the
    // wait early, and the state check after it turns that case into false.
    const bool seen = QTest::qWaitFor(
        [&] {
            child.waitForReadyRead(100);
            return child.readAllStandardOutput().contains(ready) ||
                   child.state() == QProcess::NotRunning;
        },
        60000);
    return seen && child.state() == QProcess::Running;
}

UserDialogs::Answer ScriptedDialogs::askToSave(QWidget*, const QString& question) {
    questions << question;
    // The queue is shared with confirm, so a script lists its answers in the order in which both
    // kinds of question appear.
    return nextAnswer(answers, Answer::Cancel);
}

UserDialogs::Answer ScriptedDialogs::confirm(QWidget*, const QString& question) {
    questions << question;
    return nextAnswer(answers, Answer::No);
}

UserDialogs::Answer ScriptedDialogs::askToRecover(QWidget*, const QString& question) {
    questions << question;
    return nextAnswer(recoveryAnswers, Answer::Later);
}

namespace {

StartupOptions withArguments(QStringList arguments) {
    StartupOptions options;
    options.arguments = std::move(arguments);
    return options;
}

}  // namespace

WindowSession::WindowSession(QStringList arguments)
    : WindowSession(withArguments(std::move(arguments))) {}

WindowSession::WindowSession(StartupOptions options, const QString& stateHome) {
    // The window writes its file association and may write settings under these.
    QStandardPaths::setTestModeEnabled(true);
    // Must run before the variables are overwritten. A variable that is not set keeps an empty
    // optional, while one set to an empty text keeps that text, so the destructor can tell
    // unsetting from restoring.
    for (auto& [name, value] : savedEnvironment_)
        if (qEnvironmentVariableIsSet(name))
            value = qgetenv(name);
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
    // A test that plays a later run of the editor names the state folder of the earlier one.
    qputenv("XDG_STATE_HOME", (stateHome.isEmpty() ? stateHome_.path() : stateHome).toLocal8Bit());
    if (options.exeDir.isEmpty())
        options.exeDir = exeDir_.path();
    // As the program starts: the window first, then the data module with the timer names
    // of the window's language.
    window_ = std::make_unique<TfrmMain>(options);
    // In place before the data module is attached, so that whatever the window asks from then on
    // goes to the script.
    window_->setDialogs(&dialogs_);
    dm_ = std::make_unique<TDM_V2x>();
    dm_->DataModuleCreate(window_->languageTimerNames());
    window_->setDataModule(*dm_);
}

WindowSession::~WindowSession() {
    // Nothing is asked while a test ends.
    dm_->setModified(false);
    for (Table* table : dm_->tables())
        table->cancel();
    // The window was handed a reference to the data module, so it goes first. The variables are
    // restored after both are gone, which keeps late writes of settings inside the temporary
    // folders.
    window_.reset();
    dm_.reset();
    for (const auto& [name, value] : savedEnvironment_) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

bool WindowSession::show() {
    window_->resize(1200, 700);
    window_->show();
    return QTest::qWaitForWindowExposed(window_.get());
}

bool WindowSession::showActive() {
    if (!show())
        return false;
    window_->activateWindow();
    return QTest::qWaitForWindowActive(window_.get());
}

void WindowSession::pressSave() {
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
}

bool WindowSession::renameFirstChannel(const QString& name) {
    DBGrid* tv = grid("SVC_TVGridEh");
    const QModelIndex index = tv->model()->index(0, 1);
    tv->setCurrentIndex(index);
    tv->edit(index);
    // The view hands out the open cell editor as the index widget; a cell that did not open gives
    // null here, and the rename reports false.
    auto* editor = qobject_cast<QLineEdit*>(tv->indexWidget(index));
    if (!editor)
        return false;
    editor->selectAll();
    editor->insert(name);
    QTest::keyClick(editor, Qt::Key_Return);
    // Leaving the row posts it.
    QTest::keyClick(tv, Qt::Key_Down);
    return dm_->isModified() && !dm_->ServiceTable.isEditing();
}

DBGrid* WindowSession::grid(const char* objectName) {
    return find<DBGrid>(objectName);
}

namespace {

QPoint cellCentre(DBGrid* grid, int row, int column) {
    if (column < 0)
        column = 1;
    const QModelIndex index = grid->model()->index(row, column);
    // visualRect is relative to the viewport, so a row out of sight must be scrolled in first or
    // the click would land outside.
    grid->scrollTo(index);
    return grid->visualRect(index).center();
}

}  // namespace

void WindowSession::clickRow(DBGrid* grid, int row, int column) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, column));
}

void WindowSession::dragRow(DBGrid* grid, int fromRow, int toRow) {
    QWidget* viewport = grid->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, cellCentre(grid, fromRow, 1));
    // The pointer passes over every row on the way: from 0 to 2 it presses on 0, moves over 1 and
    // 2, and releases on 2. With equal rows the loop does not run, leaving a plain click.
    const int step = fromRow < toRow ? 1 : -1;
    for (int row = fromRow + step; row != toRow + step; row += step)
        QTest::mouseMove(viewport, cellCentre(grid, row, 1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, cellCentre(grid, toRow, 1));
}

QString WindowSession::cell(DBGrid* grid, int row, const char* fieldName) {
    TableModel* model = grid->tableModel();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->fieldAt(c)->name() == fieldName)
            return model->index(row, c).data().toString();
    // A text no cell is expected to hold, so a wrong field name shows up in the failed comparison.
    return QStringLiteral("<no column %1>").arg(QLatin1String(fieldName));
}

QStringList WindowSession::column(DBGrid* grid, const char* fieldName) {
    QStringList values;
    for (int row = 0; row < rows(grid); ++row)
        values << cell(grid, row, fieldName);
    return values;
}

int WindowSession::rows(DBGrid* grid) {
    return grid->model()->rowCount();
}

}  // namespace mivora
