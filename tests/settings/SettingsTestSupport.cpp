/*
 * Gives the tests linked with it a throwaway home and helpers for files and Windows-1251 text. The
 * home is registered while static objects are initialised, so googletest sets it up before the
 * first test, and the tests of one run share it.
 */
#include "SettingsTestSupport.h"

#include "settings/IniValues.h"
#include "textcoding/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace mivora::test {

namespace {

// Every test runs with a home and XDG folders of its own and Qt's test locations, so
// nothing reaches the user's real settings, desktop entries or MIME database.
class IsolatedHome : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(home_->isValid());
        const QByteArray root = QFile::encodeName(home_->path());
        setenv("HOME", root.constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
        QStandardPaths::setTestModeEnabled(true);
    }

private:
    std::unique_ptr<QTemporaryDir> home_;
};

// googletest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] const auto* const kIsolatedHome =
    ::testing::AddGlobalTestEnvironment(new IsolatedHome);

}  // namespace

void writeFile(const QString& path, const QByteArray& bytes) {
    // A failed ASSERT leaves only this function; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened and an empty one look the same to the caller.
        return {};
    }
    return file.readAll();
}

std::string windows1251(const char* utf8) {
    return toCp1251(QString::fromUtf8(utf8));
}

QString sourceDir() {
    if (const char* dir = std::getenv("MIVORA_SOURCE_DIR"); dir != nullptr && *dir != '\0') {
        return QFile::decodeName(dir);
    }
    // With the variable unset or empty, the answer is two folders above this source:
    // /src/tests/settings gives /src.
    return QDir::cleanPath(QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() +
                           QStringLiteral("/../.."));
}

}  // namespace mivora::test
