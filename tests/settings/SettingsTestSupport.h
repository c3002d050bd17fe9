#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace mivora::test {

// Writes `bytes` to `path`, creating folders; fails the test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// "Открыть" and the like as the Windows-1251 bytes the files hold.
std::string windows1251(const char* utf8);

// The repository's folder, for the shipped language files.
QString sourceDir();

}  // namespace mivora::test
