#pragma once

#include "window/WindowGrids.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTranslator;
class QWidget;

namespace mivora {

class SettingsPaths;
class TableModel;
class TDM_V2x;
class UserDialogs;
struct TimerNames;

// The language of the window: the language file named by `Curlng`, the "Language"
// submenu, Qt's own texts in the same language, and the column titles and lookup names
// of the data module.
class LanguageController {
public:
    struct Parts {
        QWidget& window;
        QAction& curlng;  // Curlng: the file name of the current language
        QMenu& menu;      // LanguageMenu
        const SettingsPaths& paths;
        UserDialogs* const& dialogs;
        TDM_V2x* const& dm;
        const WindowGrids& grids;
        const std::vector<std::unique_ptr<TableModel>>& listModels;
        // Shows the language's texts everywhere in the window (TfrmMain::showLanguage).
        std::function<void()> show;
        // After the user chose another language.
        std::function<void()> chosen;
    };

    explicit LanguageController(Parts parts);
    ~LanguageController();

    QString current() const;
    // Reads the texts of the current language file without showing them.
    void restoreConstantStore();
    TimerNames timerNames();
    // Reads the current language file and shows its texts; a file that cannot be read
    // leaves every text as it is.
    void apply();
    void choose(const QString& languageName);
    void rebuildMenu();
    // Qt's own texts (context menus of text fields, dialog details) in the same language.
    void showQtTexts();
    // The data module's column titles and lookup names in the current language.
    void showDataTexts();

private:
    void showColumnTitles();
    void showLookupNames();

    Parts parts_;
    std::unique_ptr<QTranslator> qtTranslator_;
    QString qtLanguage_;
};

}  // namespace mivora
