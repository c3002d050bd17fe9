/*
 * Decides when unsaved changes go to the recovery file and hands the writing to a single worker
 * thread. Ordinary changes pass through a timer that spaces the writes out, bulk commands start
 * one directly, and either kind arriving during a write is remembered and looked at when it ends.
 * The worker reports back through a queued call, so the flags and the timer are touched only on
 * the owner's thread. A generation number separates results that still count from those overtaken
 * by a discard.
 */
#include "recovery/AutoRecovery.h"

#include "recovery/RecoveryFiles.h"

#include <QMetaObject>

#include <algorithm>

namespace mivora {

namespace {

// A snapshot refused for now (a record is being edited) is asked for again this soon.
constexpr int kRetryMs = 500;

}  // namespace

AutoRecovery::AutoRecovery(RecoveryStore& store, Source source, QObject* parent)
    : QObject(parent), store_(store), source_(std::move(source)) {
    // One worker: writes and removals happen in the order they were asked for.
    worker_.setMaxThreadCount(1);
    due_.setSingleShot(true);
    connect(&due_, &QTimer::timeout, this, &AutoRecovery::changed);
}

AutoRecovery::~AutoRecovery() {
    // The task uses this object and the store, so neither may go away while it runs.
    worker_.waitForDone();
}

// The written revision is noted when a write starts, so this is also false for changes that are
// still on their way to the disk.
bool AutoRecovery::somethingNew() const {
    return source_.hasUnsavedChanges() &&
           (!writtenRevision_ || *writtenRevision_ != source_.revision());
}

// Only ever brings the next write forward: with 800 ms left, a request for 3000 changes nothing
// and one for 500 restarts the timer.
void AutoRecovery::writeWhenDue(int milliseconds) {
    if (!due_.isActive() || due_.remainingTime() > milliseconds)
        due_.start(std::max(milliseconds, 0));
}

void AutoRecovery::changed() {
    if (inFlight_) {
        changedMeanwhile_ = true;  // looked at again when the write is done
        return;
    }
    // Undone back to what the file holds: nothing is left to recover.
    if (!source_.hasUnsavedChanges()) {
        due_.stop();
        if (writtenRevision_)
            discard();
        return;
    }
    if (!somethingNew())
        return;
    // Counted from the start of the last write: with an interval of 5000 ms and 1200 gone, the
    // timer is set to 3800 and then calls this method again.
    if (sinceWrite_.isValid() && sinceWrite_.elapsed() < intervalMs_) {
        writeWhenDue(intervalMs_ - static_cast<int>(sinceWrite_.elapsed()));
        return;
    }
    startWrite();
}

void AutoRecovery::bulkChange() {
    // Two writes never overlap; the request is kept and repeated by finished.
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
    // A refused snapshot leaves flags and revision as they were, so the retry finds the same
    // changes still to be written.
    std::optional<Snapshot> snapshot = source_.snapshot();
    if (!snapshot) {
        writeWhenDue(kRetryMs);
        return;
    }
    due_.stop();
    inFlight_ = true;
    writeAgain_ = false;
    changedMeanwhile_ = false;
    // Noted here together with the snapshot, not at the end: edits made during the write give
    // another revision and count as new.
    writtenRevision_ = source_.revision();
    sinceWrite_.start();
    const unsigned generation = generation_;
    worker_.start([this, generation, snapshot = std::move(*snapshot)] {
        QString error;
        bool ok = false;
        // An exception must not leave a pool task; it becomes the error text of a failed write.
        try {
            const std::vector<std::uint8_t> bytes = snapshot.bytes();
            ok = !bytes.empty() && store_.write(snapshot.path, bytes, error);
            if (bytes.empty())
                error = QStringLiteral("the database could not be written");
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Queued, so that finished runs on this object's thread and not on the worker.
        QMetaObject::invokeMethod(
            this, [this, generation, ok, error] { finished(generation, ok, error); },
            Qt::QueuedConnection);
    });
}

void AutoRecovery::finished(unsigned generation, bool ok, const QString& error) {
    // The result belongs to a write that discard has already dealt with; its flags may by now
    // describe a newer one.
    if (generation != generation_)
        return;
    inFlight_ = false;
    ++writesDone_;
    if (!ok) {
        // Tried again after the interval.
        writtenRevision_.reset();
        // At least 500 ms even with an interval of 0, so a write that keeps failing does not
        // repeat without a pause.
        writeWhenDue(std::max(intervalMs_, kRetryMs));
        emit writeFailed(error);
        return;
    }
    if (writeAgain_)
        bulkChange();
    else if (changedMeanwhile_)
        changed();
}

void AutoRecovery::discard() {
    // The order matters: waiting first keeps a running write from putting the file back after its
    // removal. Its report may still be in the event queue, and the raised generation makes
    // finished ignore it.
    worker_.waitForDone();
    ++generation_;
    inFlight_ = false;
    writeAgain_ = false;
    changedMeanwhile_ = false;
    due_.stop();
    writtenRevision_.reset();
    sinceWrite_.invalidate();
    store_.removeOwn();
}

void AutoRecovery::waitForWrites() {
    worker_.waitForDone();
}

}  // namespace mivora
