// The main window driven offscreen on the largest database an FDU file holds: opening,
// switching pages, the satellite filter after a click, sorting the channels by name and
// dragging a channel from the last place to the first, and the undo and redo of a cell
// edit, a drag and a satellite delete. Baselines in the same run: Qt's
// QStandardItemModel with the same rows in a QTableView (filled, and sorted by the same
// column), and the same work on half the rows.
#include "DemoDatabase.h"
#include "MedianReporter.h"
#include "WindowBenchFiles.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "window/DBGrid.h"
#include "window/TableModel.h"
#include "window/TfrmMain.h"
#include "window/ValueText.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace mivora;

namespace {

struct Session : WindowSession {
    using WindowSession::WindowSession;
    QTabWidget* pages() { return window->findChild<QTabWidget*>(QStringLiteral("PageControl1")); }
};

// Paints what changed, as the screen would show it after a step.
void settle() {
    QApplication::processEvents();
}

void mouseClick(QWidget* viewport, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

int nameColumn(DBGrid* grid) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->tableModel()->fieldAt(c)->name() == "Name")
            return c;
    return 0;
}

void openFile(benchmark::State& state, const QString& file) {
    Session session{QString()};
    for (auto _ : state) {
        session.window->OpenFduFile(file);
        settle();
    }
    state.counters["services"] = session.dm->ServiceTable.totalCount();
}

// The load driver alone, without the window: what opening costs below the window.
void BM_LoadDriverLarge(benchmark::State& state) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    for (auto _ : state)
        loadFduFile(dm, fdu, files().large.toStdString());
}
BENCHMARK(BM_LoadDriverLarge)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

void BM_WindowOpenLarge(benchmark::State& state) {
    openFile(state, files().large);
}
BENCHMARK(BM_WindowOpenLarge)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

void BM_WindowOpenHalf(benchmark::State& state) {
    openFile(state, files().half);
}
BENCHMARK(BM_WindowOpenHalf)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// The services of the large file in a QStandardItemModel shown by a QTableView.
struct StandardBaseline {
    QStandardItemModel model;
    QTableView view;
    std::vector<std::vector<QString>> rows;
    StandardBaseline() {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        loadFduFile(dm, fdu, files().large.toStdString());
        const std::vector<DBGridColumn> columns = shownColumns(dm.ServiceTable);
        for (int r = 0; r < dm.ServiceTable.recordCount(); ++r) {
            std::vector<QString> row;
            for (const DBGridColumn& c : columns)
                row.push_back(displayText(
                    *c.field, dm.ServiceTable.valueOf(dm.ServiceTable.rowIdAt(r), *c.field)));
            rows.push_back(std::move(row));
        }
        view.setModel(&model);
        view.resize(900, 600);
        view.show();
    }
    // Filled as a model is best filled: apart from the view, then shown.
    void fill() {
        view.setModel(nullptr);
        model.clear();
        model.setColumnCount(static_cast<int>(rows.front().size()));
        model.setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
                model.setItem(r, c, new QStandardItem(rows[r][c]));
        view.setModel(&model);
    }
};

void BM_BaselineStandardModelFill(benchmark::State& state) {
    StandardBaseline baseline;
    for (auto _ : state) {
        baseline.fill();
        settle();
    }
    state.counters["rows"] = baseline.model.rowCount();
}
BENCHMARK(BM_BaselineStandardModelFill)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

void BM_BaselineStandardModelSortByName(benchmark::State& state) {
    StandardBaseline baseline;
    baseline.fill();
    for (auto _ : state) {
        baseline.view.sortByColumn(1, Qt::AscendingOrder);
        settle();
        state.PauseTiming();
        baseline.view.sortByColumn(0, Qt::AscendingOrder);
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BaselineStandardModelSortByName)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WindowSwitchTvRadio(benchmark::State& state) {
    Session session(files().large);
    int page = 0;
    for (auto _ : state) {
        page = 1 - page;
        session.pages()->setCurrentIndex(page);
        settle();
    }
}
BENCHMARK(BM_WindowSwitchTvRadio)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WindowSatelliteFilterClick(benchmark::State& state) {
    Session session(files().large);
    session.window->findChild<QAction*>(QStringLiteral("FilterItem"))->trigger();
    DBGrid* sat = session.window->grid(Grid::SatDBGrid);
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 5;
        const QModelIndex index = sat->model()->index(row, 1);
        mouseClick(sat->viewport(), sat->visualRect(index).center());
        settle();
    }
}
BENCHMARK(BM_WindowSatelliteFilterClick)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WindowSortServicesByName(benchmark::State& state) {
    Session session(files().large);
    DBGrid* tv = session.window->grid(Grid::SVC_TVGridEh);
    const int column = nameColumn(tv);
    for (auto _ : state) {
        session.window->TpDBGridTitleClick(tv, column);  // ascending by name
        settle();
        state.PauseTiming();
        session.window->TpDBGridTitleClick(tv, column);  // descending
        session.window->TpDBGridTitleClick(tv, column);  // back to the row order
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowSortServicesByName)->Unit(benchmark::kMillisecond)->Iterations(5);

void dragLastToFirst(benchmark::State& state, const QString& file) {
    Session session(file);
    DBGrid* tv = session.window->grid(Grid::SVC_TVGridEh);
    TDM_V2x& dm = *session.dm;
    for (auto _ : state) {
        // Press on the last row, release on the first, as a drag ends.
        const int last = tv->model()->rowCount() - 1;
        tv->tableModel()->moveCursorTo(last);
        emit tv->pressed();
        tv->tableModel()->moveCursorTo(0);
        emit tv->released();
        settle();
        state.PauseTiming();
        // Back to where it was.
        dm.ServiceTable.moveRecord(1, dm.ServiceTable.totalCount() + 1);
        settle();
        state.ResumeTiming();
    }
}

void BM_WindowDragLastToFirst(benchmark::State& state) {
    dragLastToFirst(state, files().large);
}
BENCHMARK(BM_WindowDragLastToFirst)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowDragLastToFirstHalf(benchmark::State& state) {
    dragLastToFirst(state, files().half);
}
BENCHMARK(BM_WindowDragLastToFirstHalf)->Unit(benchmark::kMillisecond)->Iterations(10);

// Scrolling a grid a page at a time, each page painted as the screen shows it: every
// cell drawn asks its row's appearance (bold or not) and its text.
constexpr int kScrolledPages = 20;

void scrollPages(QAbstractItemView& view) {
    QScrollBar* bar = view.verticalScrollBar();
    for (int page = 0; page < kScrolledPages; ++page) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view.viewport()->repaint();
    }
}

void BM_WindowScrollTvPages(benchmark::State& state) {
    Session session(files().large);
    DBGrid* tv = session.window->grid(Grid::SVC_TVGridEh);
    tv->setFocus();
    settle();
    for (auto _ : state)
        scrollPages(*tv);
    state.counters["rows"] = tv->model()->rowCount();
}
BENCHMARK(BM_WindowScrollTvPages)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

void BM_BaselineStandardModelScrollPages(benchmark::State& state) {
    StandardBaseline baseline;
    baseline.fill();
    baseline.view.resize(1000, 640);
    settle();
    for (auto _ : state)
        scrollPages(baseline.view);
}
BENCHMARK(BM_BaselineStandardModelScrollPages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5);

// --- undo and redo of one step, the views' update included

void renameFirstChannel(Session& session) {
    DBGrid* tv = session.window->grid(Grid::SVC_TVGridEh);
    tv->model()->setData(tv->model()->index(0, nameColumn(tv)), QStringLiteral("Renamed"));
    tv->tableModel()->moveCursorTo(1);  // leaving the row posts the edit
}

void dragLastChannelToFirst(Session& session) {
    DBGrid* tv = session.window->grid(Grid::SVC_TVGridEh);
    tv->tableModel()->moveCursorTo(tv->model()->rowCount() - 1);
    emit tv->pressed();
    tv->tableModel()->moveCursorTo(0);
    emit tv->released();
}

// The first satellite, with its transponders, channels and favourites.
void deleteFirstSatellite(Session& session) {
    session.window->grid(Grid::SatDBGrid)->tableModel()->moveCursorTo(0);
    session.window->TBXItem17Click();
}

// The step is taken once; then each iteration times its undo (or its redo), the other
// one running untimed.
void BM_WindowStep(benchmark::State& state, void (*step)(Session&), bool timeRedo) {
    Session session(files().large);
    step(session);
    settle();
    const auto& journal = session.dm->journal();
    state.counters["changes"] = static_cast<double>(journal.commands().back().entries.size());
    for (auto _ : state) {
        for (const bool redo : {false, true}) {
            const bool timed = redo == timeRedo;
            if (!timed)
                state.PauseTiming();
            if (redo)
                session.window->RedoItemClick();
            else
                session.window->UndoItemClick();
            settle();
            if (!timed)
                state.ResumeTiming();
        }
    }
}

// BM_WindowUndoCellEdit, BM_WindowRedoCellEdit, ... BM_WindowRedoDeleteSatellite.
void registerStepBenchmarks() {
    const struct {
        const char* name;
        void (*step)(Session&);
        int iterations;
    } steps[] = {{"CellEdit", renameFirstChannel, 10},
                 {"Drag", dragLastChannelToFirst, 10},
                 {"DeleteSatellite", deleteFirstSatellite, 5}};
    for (const auto& step : steps)
        for (const bool redo : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("BM_Window") + (redo ? "Redo" : "Undo") + step.name).c_str(),
                BM_WindowStep, step.step, redo)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(step.iterations)
                ->Repetitions(5);
}

// The delete itself, which its undo and redo are measured against.
void BM_WindowDeleteSatellite(benchmark::State& state) {
    Session session(files().large);
    for (auto _ : state) {
        deleteFirstSatellite(session);
        settle();
        state.PauseTiming();
        session.window->UndoItemClick();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowDeleteSatellite)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// The open of the large file in figures: its median, against the baseline of the same
// run, against the time it took before the grids stopped measuring and laying out every
// row (131 ms, a fixed figure), and against the half-size file.
void reportWindowOpen(const MedianReporter& reporter) {
    const auto median = [&](const char* name) {
        return reporter.median(std::string(name) + "/iterations:5/repeats:5");
    };
    const double open = median("BM_WindowOpenLarge");
    if (open <= 0)
        return;
    constexpr double kOpenBefore = 0.131;
    std::printf("\nWindow open of the large demo, medians of the repetitions:\n");
    std::printf("  %-58s %6.1f ms\n", "BM_WindowOpenLarge", open * 1000);
    MedianReporter::printRatio("BM_WindowOpenLarge / BM_BaselineStandardModelFill", open,
                               median("BM_BaselineStandardModelFill"));
    MedianReporter::printRatio("BM_WindowOpenLarge / BM_LoadDriverLarge", open,
                               median("BM_LoadDriverLarge"));
    MedianReporter::printRatio("BM_WindowOpenLarge / 131 ms (fixed figure, aim < 0.46)", open,
                               kOpenBefore);
    MedianReporter::printRatio("BM_WindowOpenLarge / BM_WindowOpenHalf (aim <= 2)", open,
                               median("BM_WindowOpenHalf"));
}

void reportScrolling(const MedianReporter& reporter) {
    const auto median = [&](const char* name) {
        return reporter.median(std::string(name) + "/iterations:10/repeats:5");
    };
    const double scroll = median("BM_WindowScrollTvPages");
    if (scroll <= 0)
        return;
    std::printf("\nScrolling %d pages of the TV channels, medians of the repetitions:\n",
                kScrolledPages);
    std::printf("  %-58s %6.1f ms\n", "BM_WindowScrollTvPages", scroll * 1000);
    MedianReporter::printRatio("BM_WindowScrollTvPages / BM_BaselineStandardModelScrollPages",
                               scroll, median("BM_BaselineStandardModelScrollPages"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerStepBenchmarks();
    files();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reportWindowOpen(reporter);
    reportScrolling(reporter);
    benchmark::Shutdown();
    return 0;
}
