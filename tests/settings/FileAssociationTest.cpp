/*
 * Checks how .fdu files are tied to the program: as registry values on Windows, and on Linux as a
 * desktop entry and a MIME package that the desktop's tools then index.
 * installDesktopIntegration() gets the program path, a data folder and a ProcessRunner; it writes
 * files that differ and then calls the tools for them. Most tests pass a RecordingRunner, which
 * logs the calls and starts nothing, so both the files and the order of calls can be compared. The
 * last two tests start real programs and skip what is not installed.
 */
#include "SettingsTestSupport.h"
#include "platform/DesktopIntegration.h"
#include "platform/FileAssociationRegistry.h"
#include "platform/ProcessRunner.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace mivora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(RegistryAssociation, KeysAndValuesForAnExecutable) {
    // The path has a space, so the open command needs quotes around the program and around "%1",
    // which Windows replaces with the file to open. The icon value takes no quotes; the part after
    // its comma picks an icon within the executable.
    EXPECT_THAT(fileAssociationRegistryValues(L"C:\\Program Files\\Mivora\\mivora.exe"),
                ElementsAre(RegistryValue{L".fdu", L"fdu.File"},
                            RegistryValue{L"fdu.File", L"Mivora Settings file"},
                            RegistryValue{L"fdu.File\\DefaultIcon",
                                          L"C:\\Program Files\\Mivora\\mivora.exe,1"},
                            RegistryValue{L"fdu.File\\shell\\open\\command",
                                          L"\"C:\\Program Files\\Mivora\\mivora.exe\" \"%1\""}));
    // Another program's file type read back from ".fdu" gets the same values.
    EXPECT_EQ(fileTypeRegistryValues(L"D:\\m.exe", L"Other.Type")[2].key,
              L"Other.Type\\shell\\open\\command");
}

TEST(DesktopEntry, ExecQuotesThePath) {
    // Inside the quotes a backslash goes before $, ", ` and \. A percent sign is doubled because
    // it would otherwise start a field code: "50%" becomes "50%%". The %f stays outside the quotes
    // so that the desktop replaces it with the file.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/mivora/bin/mivora", R"("/opt/mivora/bin/mivora" %f)"},
        {"/home/anna/My Programs/mivora", R"("/home/anna/My Programs/mivora" %f)"},
        {R"(/x/50%/$HOME/"q"/`b`/back\slash)", R"("/x/50%%/\$HOME/\"q\"/\`b\`/back\\slash" %f)"},
    };
    for (const auto& [path, exec] : cases) {
        EXPECT_EQ(desktopEntryExec(QString::fromUtf8(path)), QString::fromUtf8(exec)) << path;
    }
    // The entry's own string escapes come on top: one backslash is written as four.
    EXPECT_TRUE(desktopEntryContents("/x/back\\slash").contains(R"(Exec="/x/back\\\\slash" %f)"));
}

// Records the desktop programs asked for; xdg-mime answers with `defaultApplication`.
class RecordingRunner : public ProcessRunner {
public:
    // Claims that any program is there, so the code under test goes on to make its calls.
    bool isAvailable(const QString&) const override { return true; }
    // An empty byte array means the program ran and printed nothing. Failure would be
    // std::nullopt, which this runner does not return.
    std::optional<QByteArray> run(const QString& program, const QStringList& arguments) override {
        // The program name goes first, so one list holds the whole command line.
        calls.push_back(QStringList{program} + arguments);
        // value(0) gives an empty string for an empty list, where at(0) would be out of range.
        if (program == "xdg-mime" && arguments.value(0) == "query") {
            return defaultApplication;
        }
        return QByteArray();
    }

    std::vector<QStringList> calls;
    // Empty stands for a user without a default program for the type. A test sets it to play one
    // who has chosen.
    QByteArray defaultApplication;
};

class DesktopIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The folder is only named, not created, so the first start has to make it and its
        // subfolders.
        data_ = dir_.filePath("data");
    }
    QString desktopEntry() const { return data_ + "/applications/mivora.desktop"; }
    QString mimePackage() const { return data_ + "/mime/packages/mivora.xml"; }

    QTemporaryDir dir_;
    QString data_;
    // The space in the path makes a missing quote in the Exec line show up.
    const QString exe_ = "/opt/My Apps/mivora";
};

TEST_F(DesktopIntegration, FirstStartWritesBothFilesAndRegistersThem) {
    RecordingRunner runner;
    const auto result = installDesktopIntegration(exe_, data_, runner);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.desktopEntryWritten);
    EXPECT_TRUE(result.mimePackageWritten);

    const QByteArray entry = test::readFile(desktopEntry());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The line breaks on both sides make these whole-line matches. Without the leading one,
    // "Type=" could also be found inside "MimeType=".
    for (const char* line :
         {"\nType=Application\n", "\nName=Mivora\n", "\nExec=\"/opt/My Apps/mivora\" %f\n",
          "\nMimeType=application/x-mivora-fdu;\n", "\nIcon=mivora\n"}) {
        EXPECT_TRUE(entry.contains(line)) << line;
    }
    const QByteArray package = test::readFile(mimePackage());
    EXPECT_TRUE(package.contains(R"(<mime-type type="application/x-mivora-fdu">)"));
    EXPECT_TRUE(package.contains(R"(<glob pattern="*.fdu"/>)"));

    // The databases are updated first, then the current default is asked for. The recorder answers
    // with nothing, so Mivora is made the default as the last step.
    EXPECT_THAT(runner.calls,
                ElementsAre(QStringList{"update-mime-database", data_ + "/mime"},
                            QStringList{"update-desktop-database", data_ + "/applications"},
                            QStringList{"xdg-mime", "query", "default", "application/x-mivora-fdu"},
                            QStringList{"xdg-mime", "default", "mivora.desktop",
                                        "application/x-mivora-fdu"}));
}

TEST_F(DesktopIntegration, EqualFilesAreNotRewrittenAndChangedOnesAre) {
    RecordingRunner first;
    // Leaves the entry and the package in place but no caches, since the recorder starts no
    // program. The test adds the cache files itself to reach the state after a complete first
    // start.
    installDesktopIntegration(exe_, data_, first);
    // What the two update programs would have built.
    test::writeFile(data_ + "/mime/application/x-mivora-fdu.xml", "");
    test::writeFile(data_ + "/applications/mimeinfo.cache", "");
    const QDateTime written = QFileInfo(desktopEntry()).lastModified();

    RecordingRunner again;
    const auto unchanged = installDesktopIntegration(exe_, data_, again);
    EXPECT_TRUE(unchanged.ok);
    EXPECT_FALSE(unchanged.desktopEntryWritten);
    EXPECT_FALSE(unchanged.mimePackageWritten);
    // Not even the default program is asked for, so an ordinary later start runs no tools.
    EXPECT_THAT(again.calls, IsEmpty());
    EXPECT_EQ(QFileInfo(desktopEntry()).lastModified(), written);

    // The program moved, and the user has chosen another default meanwhile.
    RecordingRunner moved;
    // xdg-mime ends its answer with a line break, so the reply here has one too.
    moved.defaultApplication = "other-editor.desktop\n";
    // The program path occurs in the entry but not in the MIME package. One file is rewritten, and
    // so one database is updated.
    const auto rewritten = installDesktopIntegration("/usr/bin/mivora", data_, moved);
    EXPECT_TRUE(rewritten.desktopEntryWritten);
    EXPECT_FALSE(rewritten.mimePackageWritten);
    EXPECT_TRUE(test::readFile(desktopEntry()).contains("\nExec=\"/usr/bin/mivora\" %f\n"));
    // The query names another program, so no "xdg-mime default" call follows and the user's choice
    // stays.
    EXPECT_THAT(
        moved.calls,
        ElementsAre(QStringList{"update-desktop-database", data_ + "/applications"},
                    QStringList{"xdg-mime", "query", "default", "application/x-mivora-fdu"}));

    // A damaged file is replaced, even one that only has more at its end.
    test::writeFile(mimePackage(), mimePackageContents() + "junk");
    RecordingRunner repair;
    EXPECT_TRUE(installDesktopIntegration("/usr/bin/mivora", data_, repair).mimePackageWritten);
    // The exact comparison shows that the extra bytes at the end are gone as well.
    EXPECT_EQ(test::readFile(mimePackage()), mimePackageContents());
}

TEST_F(DesktopIntegration, FolderThatCannotBeWrittenFailsSilently) {
    // A file in the place of a parent folder blocks the path for any user, while missing write
    // permission would not stop root.
    test::writeFile(dir_.filePath("plain"), "not a folder");
    RecordingRunner runner;
    const auto result = installDesktopIntegration(exe_, dir_.filePath("plain/data"), runner);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.desktopEntryWritten);
    // If the files cannot be written there is nothing to index, so no tool may be started.
    EXPECT_THAT(runner.calls, IsEmpty());
    EXPECT_FALSE(installDesktopIntegration(exe_, QString(), runner).ok);
}

// The desktop's own tools accept what is written and map *.fdu to Mivora.
TEST_F(DesktopIntegration, DesktopToolsAcceptTheFiles) {
    // Used for the checks. The installation below gets its own runner, which hides one program.
    SystemProcessRunner system;
    for (const char* tool :
         {"update-mime-database", "update-desktop-database", "desktop-file-validate"}) {
        if (!system.isAvailable(tool)) {
            // GTEST_SKIP returns from the test body, so one missing tool ends the whole test as
            // skipped and not as failed.
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    // The real cache builders, but no change to the user's default applications.
    class NoXdgMime : public SystemProcessRunner {
    public:
        // xdg-mime is reported as missing, and the installation still has to succeed without it.
        // For other programs the real answer is kept.
        bool isAvailable(const QString& program) const override {
            return program != "xdg-mime" && SystemProcessRunner::isAvailable(program);
        }
    } runner;
    ASSERT_TRUE(installDesktopIntegration(exe_, data_, runner).ok);

    // A result is present only if the validator ran and ended with success, so has_value() is its
    // verdict.
    EXPECT_TRUE(system.run("desktop-file-validate", {desktopEntry()}).has_value())
        << "desktop-file-validate rejects the entry";
    // A line in globs2 starts with a weight, so the type and pattern are looked for inside the
    // line.
    EXPECT_TRUE(test::readFile(data_ + "/mime/globs2").contains("application/x-mivora-fdu:*.fdu"));
    EXPECT_TRUE(test::readFile(data_ + "/applications/mimeinfo.cache")
                    .contains("application/x-mivora-fdu=mivora.desktop;"));
}

TEST(SystemProcessRunner, PassesArgumentsWithoutAShell) {
    SystemProcessRunner runner;
    if (!runner.isAvailable("echo")) {
        GTEST_SKIP() << "echo is not installed";
    }
    // A shell would merge the two spaces, replace $HOME, end the command at the semicolon and
    // expand the star. Here echo receives the four arguments unchanged, joins them with single
    // spaces and adds a line break.
    EXPECT_EQ(runner.run("echo", {"a  b", "$HOME", ";", "*"}), QByteArray("a  b $HOME ; *\n"));
    // A program that cannot be started gives no result, and so does `false`, which starts but ends
    // with an error. Both differ from an empty output.
    EXPECT_FALSE(runner.run("mivora-no-such-program", {}).has_value());
    if (runner.isAvailable("false")) {
        EXPECT_FALSE(runner.run("false", {}).has_value());
    }
}

}  // namespace
}  // namespace mivora
