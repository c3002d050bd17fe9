/*
 * Compares the packaging files in the source tree with the texts the program generates, so that a
 * change to either side alone fails the test.
 */
#include "platform/DesktopIntegration.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QByteArray sourceFile(const char* relative) {
    const char* root = std::getenv("MIVORA_SOURCE_DIR");
    if (!root)
        return {};
    QFile file(QString::fromLocal8Bit(root) + "/" + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The installed files must say what the program writes for the user at start.
TEST(PackagingFiles, MatchWhatTheProgramRegisters) {
    if (!std::getenv("MIVORA_SOURCE_DIR"))
        GTEST_SKIP() << "MIVORA_SOURCE_DIR not set";
    EXPECT_EQ(sourceFile("packaging/mivora.xml"), mivora::mimePackageContents());
    QByteArray desktop = sourceFile("packaging/mivora.desktop.in");
    // The %f is replaced together with the placeholder, so whatever follows the program's path has
    // to come from desktopEntryExec.
    desktop.replace("@MIVORA_INSTALLED_EXEC@ %f",
                    mivora::desktopEntryExec("/usr/bin/mivora").toUtf8());
    EXPECT_EQ(desktop, mivora::desktopEntryContents("/usr/bin/mivora"));
}

}  // namespace
