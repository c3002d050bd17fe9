#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mivora {

class RecoveryStore;

// Keeps a recovery file of the unsaved changes: at most every interval while changes
// come in (the owner calls changed()), and at once after a bulk command. The copy of the database
// is taken on the caller's thread; building the file's bytes and writing them run on a worker
// thread of their own, so a long write never holds the window up.
class AutoRecovery : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 5000;

    struct Snapshot {
        QString path;                                      // the file the changes belong to
        std::function<std::vector<std::uint8_t>()> bytes;  // run on the worker thread
    };
    struct Source {
        std::function<bool()> hasUnsavedChanges;
        std::function<std::uint64_t()> revision;
        // nullopt: not now (a record is being edited); asked again later.
        std::function<std::optional<Snapshot>()> snapshot;
    };

    AutoRecovery(RecoveryStore& store, Source source, QObject* parent = nullptr);
    ~AutoRecovery() override;

    void setInterval(int milliseconds) { intervalMs_ = milliseconds; }
    // Something changed: written when the interval since the last write has passed, else
    // when it will have. Changes undone back to the saved state remove the file.
    void changed();
    // Writes now when there is something new to keep.
    void bulkChange();
    // The changes were saved or given up: removes this run's recovery files.
    void discard();
    // Tests: waits until no write is running.
    void waitForWrites();
    int writesDone() const { return writesDone_; }
    // The recovery file holds the newest changes (or none are unsaved).
    bool isCurrent() const { return !inFlight_ && !somethingNew(); }

signals:
    void writeFailed(const QString& reason);

private:
    bool somethingNew() const;
    void writeWhenDue(int milliseconds);
    void startWrite();
    void finished(unsigned generation, bool ok, const QString& error);

    RecoveryStore& store_;
    Source source_;
    QTimer due_;  // the next write, when one waits for its interval
    QThreadPool worker_;
    QElapsedTimer sinceWrite_;
    int intervalMs_ = kIntervalMs;
    std::optional<std::uint64_t> writtenRevision_;
    bool inFlight_ = false;
    bool writeAgain_ = false;
    bool changedMeanwhile_ = false;
    unsigned generation_ = 0;
    int writesDone_ = 0;
};

}  // namespace mivora
