#pragma once

// What the window benchmarks share: dialogs that answer without a user, and the largest
// database an FDU file holds with its half, written once per run.
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "window/TfrmMain.h"
#include "window/UserDialogs.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace mivora {

class SilentDialogs : public UserDialogs {
public:
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
    Answer askToSave(QWidget*, const QString&) override { return Answer::Discard; }
    Answer confirm(QWidget*, const QString&) override { return Answer::No; }
    void showError(QWidget*, const QString&) override {}
    void showWarning(QWidget*, const QString&) override {}
    void showInformation(QWidget*, const QString&) override {}
    std::optional<int> askNumber(QWidget*, const QString&, int, int, int) override { return {}; }
    Answer askToRecover(QWidget*, const QString&) override { return Answer::Later; }
    int chooseBackup(QWidget*, const BackupList&) override { return -1; }
    std::vector<int> chooseChannels(QWidget*, const ChannelChoice&) override { return {}; }
};

struct Files {
    QTemporaryDir dir;
    QString large = dir.filePath(QStringLiteral("large.fdu"));
    QString half = dir.filePath(QStringLiteral("half.fdu"));
    Files() {
        for (const auto& [path, size] : {std::pair{large, DemoSize::largest()},
                                         std::pair{half, DemoSize::largest().halved()}}) {
            TDM_V2x dm;
            dm.DataModuleCreate();
            CFdu fdu;
            buildGeneratedDatabase(dm, fdu, size);
            saveFduFile(dm, fdu, path.toStdString());
        }
    }
};

inline Files& files() {
    static Files instance;
    return instance;
}

// The main window on its data module, shown offscreen, with a file open unless none is given.
struct WindowSession {
    SilentDialogs dialogs;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TDM_V2x> dm;

    explicit WindowSession(const QString& file) {
        // Backups, recovery files and the file association stay out of the user's folders.
        static QTemporaryDir userFolders;
        qputenv("XDG_DATA_HOME", userFolders.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_STATE_HOME", userFolders.filePath(QStringLiteral("state")).toLocal8Bit());
        window = std::make_unique<TfrmMain>();
        window->setDialogs(&dialogs);
        dm = std::make_unique<TDM_V2x>();
        dm->DataModuleCreate();
        window->setDataModule(*dm);
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
        if (!file.isEmpty())
            window->OpenFduFile(file);
        QApplication::processEvents();
    }
    ~WindowSession() {
        dm->setModified(false);
        window.reset();
        dm.reset();
    }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;
};

}  // namespace mivora
