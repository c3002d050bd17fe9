/*
 * Builds small program folders on disk and checks which settings file and language folders
 * SettingsPaths derives from the executable's path. A writable folder gives a portable copy with
 * its settings beside the program, while an unwritable one, or an installation with a share/mivora
 * folder, uses the user's configuration folder. Language folders are expected in a fixed order:
 * beside the program, then installed, then the user's own.
 */
#include "SettingsTestSupport.h"
#include "settings/SettingsPaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace mivora {
namespace {

using ::testing::ElementsAre;

TEST(SettingsPaths, ExeDirEndsInASeparator) {
    EXPECT_EQ(exeDirFromExecutablePath("/opt/Mivora 2/mivora"), "/opt/Mivora 2/");
    EXPECT_EQ(exeDirFromExecutablePath("/mivora"), "/");
}

TEST(SettingsPaths, PortableCopyKeepsEverythingBesideItself) {
    QTemporaryDir dir;
    const QString exe = dir.filePath("mivora");
    test::writeFile(dir.filePath("Language/English.lng"), "");

    const SettingsPaths paths = SettingsPaths::forExecutable(exe);
    EXPECT_TRUE(paths.isPortable());
    EXPECT_EQ(paths.exeDir(), dir.path() + "/");
    EXPECT_EQ(paths.settingsFile(), dir.path() + "/Mivora.ini");
    // Stops the test here on an empty list, since front() on one is undefined.
    ASSERT_FALSE(paths.languageFolders().isEmpty());
    EXPECT_EQ(paths.languageFolders().front(), dir.filePath("Language"));
    // The probe file is gone again.
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                ElementsAre("Language"));
}

TEST(SettingsPaths, FolderThatCannotBeWrittenUsesTheUsersConfigurationFolder) {
    // Not even root creates files in /proc.
    const SettingsPaths paths = SettingsPaths::forExecutable("/proc/mivora");
    EXPECT_FALSE(paths.isPortable());
    EXPECT_EQ(paths.settingsFile(), userSettingsFolder() + "Mivora.ini");
    EXPECT_TRUE(userSettingsFolder().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
}

TEST(SettingsPaths, InstalledProgramFindsItsDataFolder) {
    QTemporaryDir prefix;
    const QString exe = prefix.filePath("bin/mivora");
    test::writeFile(exe, "");
    // The data folder is found relative to the program: from bin/ one level up, then share/mivora.
    const QString installedLanguages = prefix.filePath("share/mivora/Language");
    test::writeFile(installedLanguages + "/English.lng", "");

    const SettingsPaths paths = SettingsPaths::forExecutable(exe);
    EXPECT_FALSE(paths.isPortable());  // though bin/ is writable here
    EXPECT_EQ(paths.settingsFile(), userSettingsFolder() + "Mivora.ini");
    EXPECT_THAT(paths.languageFolders(), ElementsAre(installedLanguages));

    // The same paths object must now report the new folder, so languageFolders() has to look at
    // the disk when called and not keep an earlier answer.
    test::writeFile(prefix.filePath("bin/Language/Extra.lng"), "");
    EXPECT_THAT(paths.languageFolders(),
                ElementsAre(prefix.filePath("bin/Language"), installedLanguages));
}

TEST(SettingsPaths, UserDataFolderIsSearchedLast) {
    QTemporaryDir dir;
    const QString userLanguages =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/mivora/Language";
    test::writeFile(userLanguages + "/Polski.lng", "");
    test::writeFile(dir.filePath("Language/English.lng"), "");

    const QStringList folders =
        SettingsPaths::forExecutable(dir.filePath("mivora")).languageFolders();
    EXPECT_THAT(folders, ElementsAre(dir.filePath("Language"), QDir::cleanPath(userLanguages)));
    // The user's data folder is shared by the tests of this process; left in place, it would add
    // an entry to the exact lists other tests expect.
    QDir(userLanguages).removeRecursively();
}

}  // namespace
}  // namespace mivora
