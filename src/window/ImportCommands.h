#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QAction;
class QDockWidget;
class QMenu;
class QToolBar;

namespace mivora {

class MainWindowContext;
class MergePanel;
struct OtherFile;

// Importing a transponder list, and the channels of another file through the import panel.
class ImportCommands : public QObject {
    Q_OBJECT

public:
    explicit ImportCommands(MainWindowContext& window);

    // The transponder import on the satellite panel's menu and toolbar, the other file's
    // channels beside the compare commands and in the channel menu.
    void addToMenus(QMenu& satelliteMenu, QToolBar* satelliteToolbar, QMenu* compareMenu,
                    QMenu& channelMenu);
    // The actions that change the database: enabled only while a file is open.
    std::vector<QAction*> editCommands() const;

    void importTransponders();
    void mergeChannels();

private:
    // Shows the other file in the import panel again, as the matcher finds it now.
    void refreshMergePanel();

    MainWindowContext& window_;
    QAction* importTranspondersItem_ = nullptr;  // ImportTranspondersItem
    QAction* mergeItem_ = nullptr;               // MergeItem
    QDockWidget* mergeDock_ = nullptr;           // MergePanel
    MergePanel* mergeView_ = nullptr;
    std::shared_ptr<OtherFile> mergeOther_;
};

}  // namespace mivora
