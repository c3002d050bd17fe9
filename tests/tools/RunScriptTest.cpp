// ./run's choice of the file it opens: the user's own copy of the demo database, made
// once, or the file named on the command line. Run as a dry run in a temporary home, so
// nothing is installed, built or started.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QString sourceDir() {
    const char* dir = std::getenv("MIVORA_SOURCE_DIR");
    return dir ? QString::fromLocal8Bit(dir) : QString();
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct RunResult {
    int status = -1;
    QString output;
};

class RunScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sourceDir().isEmpty()) << "MIVORA_SOURCE_DIR is not set";
        ASSERT_TRUE(home_.isValid());
    }

    // Runs a copy of ./run (script in its checkout folder) from workingDir.
    RunResult run(const QString& script, const QStringList& arguments = {},
                  const QString& dataHome = {}, const QString& workingDir = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        environment.insert(QStringLiteral("MIVORA_RUN_DRY_RUN"), QStringLiteral("1"));
        if (dataHome.isEmpty())
            environment.remove(QStringLiteral("XDG_DATA_HOME"));
        else
            environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(workingDir.isEmpty() ? home_.path() : workingDir);
        process.start(QStringLiteral("bash"), QStringList{script} + arguments);
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
    }

    QString demoCopy() const {
        return home_.filePath(QStringLiteral(".local/share/mivora/demo.fdu"));
    }

    QTemporaryDir home_;
};

TEST_F(RunScriptTest, OpensTheUsersCopyOfTheDemoAndMakesItOnlyOnce) {
    const QString script = sourceDir() + QStringLiteral("/run");
    const QString demo = sourceDir() + QStringLiteral("/examples/demo.fdu");

    RunResult first = run(script);
    ASSERT_EQ(first.status, 0) << first.output.toStdString();
    EXPECT_EQ(contents(demoCopy()), contents(demo));
    EXPECT_TRUE(first.output.contains(QStringLiteral("Would start build/bin/mivora ") + demoCopy()))
        << first.output.toStdString();

    // The user's saved changes stay: a later run opens the copy as it is.
    QFile copy(demoCopy());
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Append));
    copy.write("saved by the user");
    copy.close();
    const QByteArray changed = contents(demoCopy());
    RunResult second = run(script);
    ASSERT_EQ(second.status, 0) << second.output.toStdString();
    EXPECT_EQ(contents(demoCopy()), changed);
    EXPECT_TRUE(second.output.contains(demoCopy()));

    // The checkout's demo is never the file opened.
    EXPECT_FALSE(second.output.contains(demo));
}

TEST_F(RunScriptTest, FollowsXdgDataHomeAndOpensAGivenFileAsItIs) {
    const QString script = sourceDir() + QStringLiteral("/run");
    const QString dataHome = home_.filePath(QStringLiteral("data"));
    RunResult result = run(script, {}, dataHome);
    ASSERT_EQ(result.status, 0) << result.output.toStdString();
    EXPECT_TRUE(QFile::exists(dataHome + QStringLiteral("/mivora/demo.fdu")));

    // A relative name is taken from the folder ./run was called from; no copy is made.
    QTemporaryDir elsewhere;
    RunResult given = run(script, {QStringLiteral("mine.fdu")}, {}, elsewhere.path());
    ASSERT_EQ(given.status, 0) << given.output.toStdString();
    EXPECT_TRUE(given.output.contains(QStringLiteral("Would start build/bin/mivora ") +
                                      elsewhere.filePath(QStringLiteral("mine.fdu"))))
        << given.output.toStdString();
    EXPECT_FALSE(QFile::exists(demoCopy()));
}

TEST_F(RunScriptTest, WritesTheDemoWithTheToolWhenTheCheckoutLacksIt) {
    const char* tool = std::getenv("MIVORA_FDU");
    if (!tool)
        GTEST_SKIP() << "MIVORA_FDU is not set";
    // A checkout of ./run alone.
    QTemporaryDir checkout;
    const QString script = checkout.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QFile::copy(sourceDir() + QStringLiteral("/run"), script));
    RunResult result = run(script);
    ASSERT_EQ(result.status, 0) << result.output.toStdString();
    const QByteArray written = contents(demoCopy());
    EXPECT_GT(written.size(), 1028);
    EXPECT_FALSE(QFile::exists(demoCopy() + QStringLiteral(".part")));
}

}  // namespace
