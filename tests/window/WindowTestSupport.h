#pragma once

#include "database/TDM_V2x.h"
#include "window/DBGrid.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"
#include "window/UserDialogs.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mivora {

// Every stored value of every table in row order: equal exactly when the tables are.
std::vector<std::vector<Value>> tableContents(TDM_V2x& dm);
// The whole file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes the whole file, making its folder first; false when it cannot.
bool writeBytes(const QString& path, const QByteArray& bytes);
// The name of the file's first channel, as a load reads it; "<not loaded>" when it cannot
// be read.
std::string firstServiceName(const QString& path);
// Gives the widget the keyboard focus and waits until it has it.
bool focus(QWidget* widget);

// Runs the test object under a QApplication with one screen of 1600x1000, the size the
// window's layout is checked on (the offscreen platform's own screen is smaller).
int runOnWideScreen(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& test);
#define MIVORA_WIDE_SCREEN_TEST_MAIN(TestClass)                                                   \
    int main(int argc, char** argv) {                                                             \
        return mivora::runOnWideScreen(argc, argv, [] { return std::make_unique<TestClass>(); }); \
    }

// Starts this test program again as a second editor that runs only the test function
// slot, with the variables added to its environment, and waits until it prints ready
// (false when it ended before, or a minute passed).
bool startChildEditor(QProcess& child, const QString& slot,
                      const std::vector<std::pair<const char*, QString>>& variables,
                      const char* ready);

// Answers the window's dialogs from a script and keeps every message shown.
class ScriptedDialogs : public UserDialogs {
public:
    QString openName;
    QString saveName;
    std::deque<Answer> answers;  // taken in turn by askToSave and confirm
    QStringList questions;
    QStringList errors;
    QStringList warnings;
    QStringList informations;

    QStringList openFolders;    // where each open dialog started
    QStringList saveProposals;  // what each save dialog proposed

    QString openFileName(QWidget*, const QString& startFolder) override {
        openFolders << startFolder;
        return openName;
    }
    QString saveFileName(QWidget*, const QString& proposedPath) override {
        saveProposals << proposedPath;
        return saveName;
    }
    Answer askToSave(QWidget*, const QString& question) override;
    Answer confirm(QWidget*, const QString& question) override;
    void showError(QWidget*, const QString& message) override { errors << message; }
    void showWarning(QWidget*, const QString& message) override { warnings << message; }
    void showInformation(QWidget*, const QString& message) override { informations << message; }
    // The recovery question: answered from recoveryAnswers in turn, then Later.
    std::deque<Answer> recoveryAnswers;
    // The question about a file changed on disk: from outsideAnswers in turn, then Cancel.
    std::deque<Answer> outsideAnswers;
    QStringList outsideQuestions;
    Answer askAboutOutsideChange(QWidget*, const QString& question) override {
        outsideQuestions << question;
        if (outsideAnswers.empty())
            return Answer::Cancel;
        const Answer answer = outsideAnswers.front();
        outsideAnswers.pop_front();
        return answer;
    }
    Answer askToRecover(QWidget*, const QString& question) override;
    // The backup list: the row of backupChoice (-1 cancels); the list shown is kept.
    int backupChoice = -1;
    std::optional<BackupList> backupList;
    int chooseBackup(QWidget*, const BackupList& list) override {
        backupList = list;
        return backupChoice;
    }
    // "Add channels...": what the user searches for, then which of the lines shown they pick
    // (places among those shown); the choice offered is kept.
    QString channelSearch;
    std::vector<int> channelPicks;
    std::optional<ChannelChoice> channelChoice;
    std::vector<int> chooseChannels(QWidget*, const ChannelChoice& choice) override {
        channelChoice = choice;
        std::vector<int> shown;
        if (channelSearch.isEmpty())
            for (int i = 0; i < choice.lines.size(); ++i)
                shown.push_back(i);
        else
            shown = choice.shownFor(channelSearch);
        std::vector<int> picked;
        for (int pick : channelPicks)
            if (pick >= 0 && pick < static_cast<int>(shown.size()))
                picked.push_back(shown[static_cast<std::size_t>(pick)]);
        return picked;
    }
    std::deque<std::optional<int>> numbers;  // taken in turn by askNumber; none: cancelled
    QStringList numberPrompts;
    std::optional<int> askNumber(QWidget*, const QString& prompt, int, int, int) override {
        numberPrompts << prompt;
        if (numbers.empty())
            return std::nullopt;
        const std::optional<int> number = numbers.front();
        numbers.pop_front();
        return number;
    }
};

// The real main window with its data module, started as the program starts it, in
// temporary folders: its ExeDir, HOME, XDG_DATA_HOME and XDG_CONFIG_HOME, with
// QStandardPaths in test mode.
class WindowSession {
public:
    explicit WindowSession(QStringList arguments = {});
    // An empty options.exeDir takes a temporary folder.
    // An empty stateHome takes a temporary folder for the recovery files.
    explicit WindowSession(StartupOptions options, const QString& stateHome = {});
    ~WindowSession();

    TfrmMain& window() { return *window_; }
    TDM_V2x& dm() { return *dm_; }
    ScriptedDialogs& dialogs() { return dialogs_; }
    QString path(const QString& name) const { return files_.filePath(name); }
    bool show();
    // Shown, made the active window and waited for, so that keys reach it.
    bool showActive();
    // Ctrl+S, as the user saves.
    void pressSave();
    // Renames the first TV channel as a user does: types into its Name cell, presses Enter
    // and leaves the row, which posts it. True when the change was recorded and posted.
    bool renameFirstChannel(const QString& name);

    DBGrid* grid(const char* objectName);
    template <typename T>
    T* find(const char* objectName) {
        return window_->findChild<T*>(QString::fromLatin1(objectName));
    }
    // Clicks a grid row as a user does: press and release on its first column.
    void clickRow(DBGrid* grid, int row, int column = -1);
    void dragRow(DBGrid* grid, int fromRow, int toRow);
    QString cell(DBGrid* grid, int row, const char* fieldName);
    // Every shown row's text in the column of that field.
    QStringList column(DBGrid* grid, const char* fieldName);
    int rows(DBGrid* grid);

private:
    QTemporaryDir exeDir_;
    QTemporaryDir home_;
    QTemporaryDir dataHome_;
    QTemporaryDir configHome_;
    QTemporaryDir stateHome_;
    // The variables as they were before, restored when the session ends.
    std::array<std::pair<const char*, std::optional<QByteArray>>, 4> savedEnvironment_{
        {{"HOME", {}}, {"XDG_DATA_HOME", {}}, {"XDG_CONFIG_HOME", {}}, {"XDG_STATE_HOME", {}}}};
    QTemporaryDir files_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<TfrmMain> window_;
    std::unique_ptr<TDM_V2x> dm_;
};

}  // namespace mivora
