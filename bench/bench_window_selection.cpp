// Working on many channels at once through the window, on the largest database an FDU
// file holds (16,000 channels, 20,000 favourites) and, as the baseline of the same run,
// on half of it: selecting all and deleting, adding 5,000 to a group, moving a block of
// 1,000, each with its undo, and a keystroke in the search box until the grid shows the
// result. Run with --benchmark_repetitions=5 for medians.
#include "DemoDatabase.h"
#include "WindowBenchFiles.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "window/DBGrid.h"
#include "window/SearchBox.h"
#include "window/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace mivora;

namespace {

const QString& fileOf(const benchmark::State& state) {
    return state.range(0) == 2 ? files().large : files().half;
}

// The window with a file open and the TV grid showing every channel, TV and radio.
struct Session : WindowSession {
    DBGrid* tv = nullptr;

    explicit Session(const QString& file) : WindowSession(file) {
        tv = window->grid(Grid::SVC_TVGridEh);
        dm->ServiceTable.setFilter("");
        QApplication::processEvents();
    }
    void selectRows(int first, int last) {
        tv->selectionModel()->select(
            QItemSelection(tv->model()->index(first, 0),
                           tv->model()->index(last, tv->model()->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
    }
    void undo() {
        dm->undo();
        QApplication::processEvents();
    }
};

void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers = {},
         const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Ctrl+A in the grid, then the delete command; the undo is measured apart.
void BM_SelectAllAndDelete(benchmark::State& state) {
    Session s(fileOf(state));
    for (auto _ : state) {
        s.tv->setFocus();
        key(s.tv, Qt::Key_A, Qt::ControlModifier);
        s.window->TBXItem2Click();
        QApplication::processEvents();
        state.PauseTiming();
        s.undo();
        state.ResumeTiming();
    }
    state.counters["channels"] = s.dm->ServiceTable.totalCount();
}
BENCHMARK(BM_SelectAllAndDelete)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoDeleteAll(benchmark::State& state) {
    Session s(fileOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        s.tv->setFocus();
        key(s.tv, Qt::Key_A, Qt::ControlModifier);
        s.window->TBXItem2Click();
        QApplication::processEvents();
        state.ResumeTiming();
        s.undo();
    }
}
BENCHMARK(BM_UndoDeleteAll)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs the command, or measures its undo instead, each time from the same state.
void commandOrUndo(benchmark::State& state, Session& s, bool measureUndo,
                   const std::function<void()>& command) {
    for (auto _ : state) {
        if (measureUndo)
            state.PauseTiming();
        command();
        QApplication::processEvents();
        if (measureUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        s.undo();
        if (!measureUndo)
            state.ResumeTiming();
    }
}

// 5,000 channels (2,500 on half the rows) to the last group, which holds few of them.
void addToGroup(benchmark::State& state, bool measureUndo) {
    Session s(fileOf(state));
    const int count = state.range(0) == 2 ? 5000 : 2500;
    QAction item;
    item.setData(QVariant::fromValue<qlonglong>(15));
    commandOrUndo(state, s, measureUndo, [&] {
        s.selectRows(0, count - 1);
        s.window->GrFavItemClick(&item);
    });
}
void BM_AddToGroup(benchmark::State& state) {
    addToGroup(state, false);
}
BENCHMARK(BM_AddToGroup)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_UndoAddToGroup(benchmark::State& state) {
    addToGroup(state, true);
}
BENCHMARK(BM_UndoAddToGroup)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// A block of 1,000 channels (500 on half the rows) from the middle to the top.
void moveBlock(benchmark::State& state, bool measureUndo) {
    Session s(fileOf(state));
    const int count = state.range(0) == 2 ? 1000 : 500;
    const int first = s.tv->model()->rowCount() / 2;
    commandOrUndo(state, s, measureUndo, [&] {
        s.selectRows(first, first + count - 1);
        s.window->moveSelectedChannelsToTop();
    });
}
void BM_MoveBlock(benchmark::State& state) {
    moveBlock(state, false);
}
BENCHMARK(BM_MoveBlock)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_UndoMoveBlock(benchmark::State& state) {
    moveBlock(state, true);
}
BENCHMARK(BM_UndoMoveBlock)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke of "sport" at a time, until the grid has been laid out again.
void BM_SearchKeystroke(benchmark::State& state) {
    Session s(fileOf(state));
    auto* box = s.window->searchBox(TfrmMain::SearchList::Tv);
    const QString typed = QStringLiteral("sport");
    int next = 0;
    for (auto _ : state) {
        key(box, Qt::Key_unknown, {}, typed.mid(next, 1));
        QApplication::processEvents();
        if (++next == typed.size()) {
            state.PauseTiming();
            box->clear();
            QApplication::processEvents();
            next = 0;
            state.ResumeTiming();
        }
    }
    state.counters["shown"] = s.tv->model()->rowCount();
}
BENCHMARK(BM_SearchKeystroke)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);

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
