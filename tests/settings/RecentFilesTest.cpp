/*
 * Pins the order, limit and duplicate handling of the recent files list, in memory and through an
 * INI section.
 */
#include "settings/IniFile.h"
#include "settings/RecentFiles.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
    RecentFiles recent;
    for (int i = 1; i <= 10; ++i)
        recent.add(QStringLiteral("/lists/%1.fdu").arg(i));
    // Ten adds leave 10 down to 3; 5 then moves to the front, and the path with ".." counts as
    // /lists/7.fdu, so 7 moves ahead of it.
    recent.add(QStringLiteral("/lists/5.fdu"));
    recent.add(QStringLiteral("/lists/../lists/7.fdu"));
    EXPECT_EQ(recent.files(),
              (QStringList{"/lists/7.fdu", "/lists/5.fdu", "/lists/10.fdu", "/lists/9.fdu",
                           "/lists/8.fdu", "/lists/6.fdu", "/lists/4.fdu", "/lists/3.fdu"}));
    recent.remove(QStringLiteral("/lists/5.fdu"));
    recent.add(QString());
    EXPECT_EQ(recent.files().size(), 7);
    EXPECT_EQ(recent.files().at(1), QStringLiteral("/lists/10.fdu"));

    // Written and read back the same; the section holds nothing else.
    IniFile file;
    file.writeString("RecentFiles", "File9", "/stale.fdu");
    recent.write(file);
    RecentFiles again;
    again.read(file);
    EXPECT_EQ(again.files(), recent.files());
    EXPECT_FALSE(file.value("RecentFiles", "File9"));
}

TEST(RecentFiles, HandEditedSectionIsReadSoundly) {
    IniFile file;
    file.loadFromBytes(
        "[RecentFiles]\nFile3=/b.fdu\nFile1=\nFile2=/a.fdu\nOther=/b.fdu\nX=/c.fdu\n"
        "A=/d.fdu\nB=/e.fdu\nC=/f.fdu\nD=/g.fdu\nE=/h.fdu\nF=/i.fdu\n");
    RecentFiles recent;
    recent.read(file);
    // Entries count in file order whatever their keys, which puts File3 before File2. The empty
    // File1 and the second /b.fdu are skipped, and /i.fdu, the ninth, falls out.
    EXPECT_EQ(recent.files(), (QStringList{"/b.fdu", "/a.fdu", "/c.fdu", "/d.fdu", "/e.fdu",
                                           "/f.fdu", "/g.fdu", "/h.fdu"}));
}

}  // namespace
}  // namespace mivora
