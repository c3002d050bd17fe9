// The editor: the main window first, then the data module, as the start-up order has it.
#include "database/TDM_V2x.h"
#include "settings/StartupCommandLine.h"
#include "window/TfrmMain.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Prints what the command line asked for; whether the window is to start.
bool answered(const mivora::StartupCommandLine& line) {
    std::fputs(line.output.toLocal8Bit().constData(), stdout);
    std::fputs(line.error.toLocal8Bit().constData(), stderr);
    return !line.start;
}

}  // namespace

int main(int argc, char* argv[]) {
    // --help and --version need no display: answered before Qt connects to one.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    if (const auto early = mivora::parseStartupCommandLine(rawArguments, false); answered(early))
        return early.exitCode;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mivora"));
    // No display name: the window manager would add it to every caption the window sets.
    // The desktop entry's name gives the window its icon.
    QApplication::setDesktopFileName(QStringLiteral("mivora"));
    QApplication::setQuitOnLastWindowClosed(true);

    // Qt has taken its own options (-platform, -style ...): what is left must be ours.
    const auto commandLine = mivora::parseStartupCommandLine(QApplication::arguments(), true);
    if (answered(commandLine))
        return commandLine.exitCode;

    std::unique_ptr<mivora::TfrmMain> window;
    std::unique_ptr<mivora::TDM_V2x> dm;
    try {
        mivora::StartupOptions options;
        options.arguments = commandLine.files;
        window = std::make_unique<mivora::TfrmMain>(options);
        dm = std::make_unique<mivora::TDM_V2x>();
        // The timer names come from the language file the window has chosen.
        dm->DataModuleCreate(window->languageTimerNames());
        window->setDataModule(*dm);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Mivora"), QString::fromUtf8(error.what()));
        // Scripts and desktop launchers see that the editor did not start.
        return 1;
    }
    window->show();
    const int status = QApplication::exec();
    // The window's grids hang on the data module: the window goes first.
    window.reset();
    dm.reset();
    return status;
}
