#include "settings/Language.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace mivora {

namespace {

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':'));
}

}  // namespace

std::vector<LanguageMenuEntry> languageMenuEntries(const QStringList& folders,
                                                   const QString& currentLanguage) {
    std::vector<LanguageMenuEntry> entries;
    QStringList namesSeen;
    for (const QString& folder : folders) {
        // The iterator keeps the file system's own order.
        QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString name = info.fileName();
            if (!name.toLower().endsWith(QLatin1String(".lng")) || namesSeen.contains(name)) {
                continue;
            }
            namesSeen << name;
            entries.push_back({name, info.filePath(), name == currentLanguage});
        }
    }
    return entries;
}

QString languageFilePath(const QStringList& folders, const QString& languageName) {
    if (!isPlainFileName(languageName) || folders.isEmpty()) {
        return {};
    }
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(languageName);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return QDir(folders.front()).filePath(languageName);
}

bool LanguageTexts::applyFile(const QString& path) {
    IniFile file;
    if (!file.load(path)) {
        return false;
    }
    apply(file);
    return true;
}

void LanguageTexts::apply(const IniFile& file) {
    captions.restore(file);
    labels.restore(file);
    constants.restore(file);
    recovery.restore(file);
}

std::array<std::string, 5> timerNames(const TextStore& constants) {
    return {constants.text("AlarmMode1"), constants.text("AlarmMode2"),
            constants.text("AlarmMode3"), constants.text("AlarmType1"),
            constants.text("AlarmType2")};
}

}  // namespace mivora
