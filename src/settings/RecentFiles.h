#pragma once

#include <QString>
#include <QStringList>

namespace mivora {

class IniFile;

// The files opened or saved last, newest first, each once, kept in the settings file's
// [RecentFiles] section as File1 .. File8 (paths in UTF-8, as the file system spells them).
class RecentFiles {
public:
    static constexpr int kMostKept = 8;

    const QStringList& files() const { return files_; }
    // Puts path first; a path already listed moves there.
    void add(const QString& path);
    void remove(const QString& path);

    // Reading skips empty and repeated entries and stops at kMostKept.
    void read(const IniFile& file);
    void write(IniFile& file) const;

private:
    QStringList files_;
};

}  // namespace mivora
