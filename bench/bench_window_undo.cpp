// Undo and redo of large steps as the window runs them for Ctrl+Z and Ctrl+Shift+Z: the
// Undo and Redo actions with the history panel shown, the selection kept, the recovery
// snapshot taken and the window repainted; each against the step itself in the same
// iteration. On the largest database an FDU file holds (16,000 channels) and, as the
// baseline of the same run, on half of it. Run with --benchmark_repetitions=5 (the
// default here) for medians: the counters undo_ms and redo_ms, and undo_ratio and
// redo_ratio (the undo or redo over its step).
#include "WindowBenchFiles.h"
#include "window/DBGrid.h"
#include "window/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <functional>

using namespace mivora;

namespace {

const QString& fileOf(const benchmark::State& state) {
    return state.range(0) == 2 ? files().large : files().half;
}

struct Session : WindowSession {
    DBGrid* tv = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;

    explicit Session(const QString& file) : WindowSession(file) {
        tv = window->grid(Grid::SVC_TVGridEh);
        undo = window->findChild<QAction*>(QStringLiteral("UndoItem"));
        redo = window->findChild<QAction*>(QStringLiteral("RedoItem"));
        window->findChild<QAction*>(QStringLiteral("HistoryToggleItem"))->trigger();
        settle();
    }
    // What follows a key press before the user sees the result: the events it queued
    // and a repaint of the window.
    void settle() {
        QApplication::processEvents();
        window->repaint();
        QApplication::processEvents();
    }
    void selectRows(int first, int last) {
        tv->setFocus();
        tv->selectionModel()->select(
            QItemSelection(tv->model()->index(first, 0),
                           tv->model()->index(last, tv->model()->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Each iteration: the step (timed as the benchmark's own time), its undo and its redo
// (as counters), then an undo that leaves the database as it was, untimed.
void stepUndoRedo(benchmark::State& state, const std::function<void(Session&)>& step) {
    Session s(fileOf(state));
    double undoMs = 0, redoMs = 0, stepMs = 0;
    for (auto _ : state) {
        const double took = millisecondsOf([&] {
            step(s);
            s.settle();
        });
        state.PauseTiming();
        undoMs += millisecondsOf([&] {
            s.undo->trigger();
            s.settle();
        });
        redoMs += millisecondsOf([&] {
            s.redo->trigger();
            s.settle();
        });
        s.undo->trigger();
        s.settle();
        stepMs += took;
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["undo_ms"] = undoMs / n;
    state.counters["redo_ms"] = redoMs / n;
    state.counters["undo_ratio"] = undoMs / stepMs;
    state.counters["redo_ratio"] = redoMs / stepMs;
    state.counters["channels"] = s.dm->ServiceTable.totalCount();
}

void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers);
    QApplication::sendEvent(target, &release);
}

// Ctrl+A in the TV grid, then Ctrl+Del: every TV channel goes.
void BM_UndoSelectAllDelete(benchmark::State& state) {
    stepUndoRedo(state, [](Session& s) {
        s.tv->setFocus();
        key(s.tv, Qt::Key_A, Qt::ControlModifier);
        key(s.tv, Qt::Key_Delete, Qt::ControlModifier);
    });
}
BENCHMARK(BM_UndoSelectAllDelete)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// 5,000 channels (2,500 on half the rows) to the last group.
void BM_UndoAddToGroup(benchmark::State& state) {
    const int count = state.range(0) == 2 ? 5000 : 2500;
    stepUndoRedo(state, [count](Session& s) {
        QAction item;
        item.setData(QVariant::fromValue<qlonglong>(15));
        s.selectRows(0, count - 1);
        s.window->GrFavItemClick(&item);
    });
}
BENCHMARK(BM_UndoAddToGroup)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// A block of 1,000 channels (500 on half the rows) from the middle to the top.
void BM_UndoMoveBlock(benchmark::State& state) {
    const int count = state.range(0) == 2 ? 1000 : 500;
    stepUndoRedo(state, [count](Session& s) {
        const int first = s.tv->model()->rowCount() / 2;
        s.selectRows(first, first + count - 1);
        s.window->moveSelectedChannelsToTop();
    });
}
BENCHMARK(BM_UndoMoveBlock)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    files();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
