// The editor: the main window first, then the data module, as the start-up order has it.
#include "database/TDM_V2x.h"
#include "window/TfrmMain.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mivora"));
    // No display name: the window manager would add it to every caption the window sets.
    // The desktop entry's name gives the window its icon.
    QApplication::setDesktopFileName(QStringLiteral("mivora"));
    QApplication::setQuitOnLastWindowClosed(true);

    std::unique_ptr<mivora::TfrmMain> window;
    std::unique_ptr<mivora::TDM_V2x> dm;
    try {
        mivora::StartupOptions options;
        options.arguments = QApplication::arguments().mid(1);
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
