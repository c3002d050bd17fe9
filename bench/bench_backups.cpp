// Listing the backups of a file: 1,000 backups of the largest database an FDU file holds,
// against a baseline measured in the same run, reading one such backup in full (what a
// listing once did for each), and the listing of 500, to show that the cost grows
// linearly. The copies are hard links of one file, so the folder takes little space.
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "recovery/Backups.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>

using namespace mivora;

namespace {

struct Folder {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("large.fdu"));
    QString backups = dir.filePath(QStringLiteral("backups"));
    QString firstBackup;

    explicit Folder(int count) {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        buildGeneratedDatabase(dm, fdu, DemoSize::largest());
        saveFduFile(dm, fdu, file.toStdString());
        QDateTime time(QDate(2026, 1, 1), QTime(0, 0, 0));
        BackupSession session(backups, [time] { return time; });
        QString error;
        session.beforeOverwrite(file, error);
        firstBackup = listBackups(backups, file).front().path;
        QFile info(firstBackup.chopped(4) + QStringLiteral(".json"));
        info.open(QIODevice::ReadOnly);
        const QByteArray description = info.readAll();
        for (int i = 2; i <= count; ++i) {
            const QString name = QDir(backups).filePath(backupFileName(file, time.addSecs(i)));
            ::link(firstBackup.toLocal8Bit().constData(), name.toLocal8Bit().constData());
            QFile copy(name.chopped(4) + QStringLiteral(".json"));
            copy.open(QIODevice::WriteOnly);
            copy.write(QByteArray(description)
                           .replace("\"counter\": 1", "\"counter\": " + QByteArray::number(i)));
        }
    }
};

Folder& folder(int count) {
    static std::unique_ptr<Folder> thousand, fiveHundred;
    auto& slot = count == 1000 ? thousand : fiveHundred;
    if (!slot)
        slot = std::make_unique<Folder>(count);
    return *slot;
}

void BM_ReadOneBackupInFull(benchmark::State& state) {
    Folder& f = folder(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(readBackupContents(f.firstBackup));
}

void list(benchmark::State& state, int count) {
    Folder& f = folder(count);
    std::size_t listed = 0;
    for (auto _ : state)
        listed = listBackupsOf(f.backups, f.file).own.size();
    state.counters["backups"] = static_cast<double>(listed);
}

void BM_ListThousandBackups(benchmark::State& state) {
    list(state, 1000);
}

void BM_ListFiveHundredBackups(benchmark::State& state) {
    list(state, 500);
}

}  // namespace

BENCHMARK(BM_ReadOneBackupInFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListThousandBackups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFiveHundredBackups)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
