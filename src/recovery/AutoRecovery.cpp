/*
 * Decides when unsaved changes go to a recovery file and writes them on a pool of one thread. A
 * timer drives tick(), while bulkChange() skips the interval; both end in startWrite(), which
 * takes the snapshot on the calling thread and hands it to the worker. The outcome returns through
 * a queued call to finished(), so the worker itself changes none of the state flags.
 */
#include "recovery/AutoRecovery.h"

#include "recovery/RecoveryFiles.h"

#include <QMetaObject>

#include <algorithm>

namespace mivora {

namespace {

// Often enough to write soon after the interval has passed, rarely enough to cost nothing.
constexpr int kPollMs = 500;

}  // namespace

AutoRecovery::AutoRecovery(RecoveryStore& store, Source source, QObject* parent)
    : QObject(parent), store_(store), source_(std::move(source)) {
    // One worker: writes and removals happen in the order they were asked for.
    worker_.setMaxThreadCount(1);
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &AutoRecovery::tick);
    poll_.start();
}

// The worker's lambda uses this object and store_, so neither may go before it has ended.
AutoRecovery::~AutoRecovery() {
    worker_.waitForDone();
}

bool AutoRecovery::somethingNew() const {
    return source_.hasUnsavedChanges() &&
           (!writtenRevision_ || *writtenRevision_ != source_.revision());
}

void AutoRecovery::tick() {
    if (inFlight_)
        return;
    // Undone back to what the file holds: nothing is left to recover.
    if (!source_.hasUnsavedChanges()) {
        if (writtenRevision_)
            discard();
        return;
    }
    if (!somethingNew())
        return;
    // Measured from the start of the last write: with the interval at 5000 ms, a change made 2000
    // ms after it waits about 3000 ms more, up to the next poll.
    if (sinceWrite_.isValid() && sinceWrite_.elapsed() < intervalMs_)
        return;
    startWrite();
}

void AutoRecovery::bulkChange() {
    if (inFlight_) {
        writeAgain_ = true;
        return;
    }
    if (!source_.hasUnsavedChanges() && writtenRevision_)
        discard();
    else if (somethingNew())
        startWrite();
}

void AutoRecovery::startWrite() {
    std::optional<Snapshot> snapshot = source_.snapshot();
    if (!snapshot)
        return;
    inFlight_ = true;
    writeAgain_ = false;
    // Belongs to the snapshot, so an edit made during the write gives another revision and counts
    // as new.
    writtenRevision_ = source_.revision();
    sinceWrite_.start();
    const unsigned generation = generation_;
    worker_.start([this, generation, snapshot = std::move(*snapshot)] {
        QString error;
        bool ok = false;
        try {
            const std::vector<std::uint8_t> bytes = snapshot.bytes();
            ok = !bytes.empty() && store_.write(snapshot.path, bytes, error);
            if (bytes.empty())
                error = QStringLiteral("the database could not be written");
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            this, [this, generation, ok, error] { finished(generation, ok, error); },
            Qt::QueuedConnection);
    });
}

void AutoRecovery::finished(unsigned generation, bool ok, const QString& error) {
    if (generation != generation_)
        return;
    inFlight_ = false;
    ++writesDone_;
    if (!ok) {
        // Tried again after the interval.
        writtenRevision_.reset();
        emit writeFailed(error);
        return;
    }
    if (writeAgain_)
        bulkChange();
}

void AutoRecovery::discard() {
    // A running write must end first, or it could put the file back after removeOwn(). Its result
    // may already be queued; the new generation makes finished() drop it.
    worker_.waitForDone();
    ++generation_;
    inFlight_ = false;
    writeAgain_ = false;
    writtenRevision_.reset();
    sinceWrite_.invalidate();
    store_.removeOwn();
}

void AutoRecovery::waitForWrites() {
    worker_.waitForDone();
}

}  // namespace mivora
