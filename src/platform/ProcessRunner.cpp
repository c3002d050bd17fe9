/*
 * Looks a program up on PATH, runs it to its end and returns its standard output. Each failure on
 * the way, from a missing program to a non-zero exit code, gives nullopt. The calling thread is
 * blocked meanwhile.
 */
#include "platform/ProcessRunner.h"

#include <QProcess>
#include <QStandardPaths>

namespace mivora {

namespace {

// Applies to the start and to the finish separately, so a call can block for about 15 + 15 + 1 =
// 31 seconds.
constexpr int kTimeoutMilliseconds = 15000;

}  // namespace

bool SystemProcessRunner::isAvailable(const QString& program) const {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

std::optional<QByteArray> SystemProcessRunner::run(const QString& program,
                                                   const QStringList& arguments) {
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A program that asks for input gets end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(executable, arguments);
    if (!process.waitForStarted(kTimeoutMilliseconds)) {
        return std::nullopt;
    }
    if (!process.waitForFinished(kTimeoutMilliseconds)) {
        process.kill();
        // Gives the killed process a moment to end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

}  // namespace mivora
