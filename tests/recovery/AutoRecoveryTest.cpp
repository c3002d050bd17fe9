// The recovery file follows the changes it is told of, without looking for them itself.
#include "recovery/AutoRecovery.h"
#include "recovery/RecoveryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace mivora {
namespace {

// The timers and the worker's answer need an event loop.
void runEventsFor(int milliseconds, const std::function<bool()>& until = nullptr) {
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static like the application itself, which is created on the first call.
    static int argc = 1;
    static char name[] = "AutoRecoveryTest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before each round, so a wait ends early once it holds. Without a
    // condition the full time passes, which is what the checks that nothing happens need.
    while (timer.elapsed() < milliseconds && !(until && until()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(AutoRecovery, WritesWhenToldOfChangesAtMostOncePerIntervalAndGoesWhenThereAreNone) {
    QTemporaryDir dir;
    RecoveryStore store(dir.filePath(QStringLiteral("state")));
    bool unsaved = true;
    std::uint64_t revision = 1;
    AutoRecovery::Source source;
    // The callbacks read these locals by reference, so the test changes the state simply by
    // assigning to them.
    source.hasUnsavedChanges = [&] {
        return unsaved;
    };
    source.revision = [&] {
        return revision;
    };
    source.snapshot = [&]() -> std::optional<AutoRecovery::Snapshot> {
        return AutoRecovery::Snapshot{dir.filePath(QStringLiteral("list.fdu")), [] {
                                          return std::vector<std::uint8_t>{1, 2, 3};
                                      }};
    };
    AutoRecovery recovery(store, source);
    // The waits below are chosen around these 400 ms: 600 is longer than the interval, 150 is well
    // within it.
    recovery.setInterval(400);
    const auto files = [&] {
        return QDir(store.folder()).entryList({QStringLiteral("*.fdu")}, QDir::Files).size();
    };

    runEventsFor(600);
    EXPECT_EQ(recovery.writesDone(), 0) << "nothing is written unless a change is told";
    recovery.changed();
    runEventsFor(2000, [&] { return recovery.writesDone() == 1; });
    EXPECT_EQ(recovery.writesDone(), 1) << "the first change is kept at once";
    EXPECT_EQ(files(), 1);

    ++revision;
    // Two reports in a row must lead to a single further write, taking the count from 1 to 2.
    recovery.changed();
    recovery.changed();
    runEventsFor(150);
    EXPECT_EQ(recovery.writesDone(), 1) << "within the interval the write waits";
    runEventsFor(3000, [&] { return recovery.writesDone() == 2; });
    EXPECT_EQ(recovery.writesDone(), 2) << "and comes when the interval has passed";
    EXPECT_TRUE(recovery.isCurrent());

    unsaved = false;
    // No events run between this call and the check, so the file has to be gone by the time
    // changed() returns, without waiting for the interval.
    recovery.changed();
    EXPECT_EQ(files(), 0) << "undone back to the saved state";
}

}  // namespace
}  // namespace mivora
