/*
 * Keeps a short list of absolute paths, newest first, and copies it to and from an IniFile in
 * memory; saving that file is left to the caller.
 */
#include "settings/RecentFiles.h"

#include "settings/IniFile.h"

#include <QFileInfo>

namespace mivora {

namespace {

constexpr char kSection[] = "RecentFiles";

std::string keyOf(int index) {
    return "File" + std::to_string(index + 1);
}

QString absolute(const QString& path) {
    // Absolute paths make a file named relatively and in full compare as the same entry. An empty
    // path stays empty instead of becoming the working folder.
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

}  // namespace

void RecentFiles::add(const QString& path) {
    const QString file = absolute(path);
    if (file.isEmpty())
        return;
    files_.removeAll(file);
    files_.prepend(file);
    while (files_.size() > kMostKept)
        files_.removeLast();
}

void RecentFiles::remove(const QString& path) {
    files_.removeAll(absolute(path));
}

void RecentFiles::read(const IniFile& file) {
    files_.clear();
    // A hand-edited section may skip numbers; what it holds is read in key order.
    for (const std::string& key : file.keys(kSection)) {
        const QString path =
            absolute(QString::fromStdString(file.value(kSection, key).value_or(std::string())));
        if (!path.isEmpty() && !files_.contains(path))
            files_.append(path);
        if (files_.size() == kMostKept)
            break;
    }
}

void RecentFiles::write(IniFile& file) const {
    // Without the erase, a list that shrank from 5 to 3 files would leave the old File4 and File5
    // behind.
    file.eraseSection(kSection);
    for (int i = 0; i < files_.size(); ++i)
        file.writeString(kSection, keyOf(i), files_.at(i).toStdString());
}

}  // namespace mivora
