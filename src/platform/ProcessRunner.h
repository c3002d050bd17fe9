#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivora {

// Runs helper programs of the desktop; tests give a fake that records the calls.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual bool isAvailable(const QString& program) const = 0;
    // The program's standard output, or nothing when it could not run, failed or hung.
    virtual std::optional<QByteArray> run(const QString& program, const QStringList& arguments) = 0;
};

// Programs found on PATH, started with an argument list (no shell), waited for.
class SystemProcessRunner : public ProcessRunner {
public:
    bool isAvailable(const QString& program) const override;
    std::optional<QByteArray> run(const QString& program, const QStringList& arguments) override;
};

}  // namespace mivora
