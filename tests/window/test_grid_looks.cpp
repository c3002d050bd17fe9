// How the grids look and answer the keyboard: the current row of a grid without focus in
// the inactive highlight, Shift+F10 for the context menu, every cell readable under a
// dark palette, and a remembered window fitted into the screen.
#include "WindowTestFiles.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace mivora;

namespace {

// Judges the grids by the pixels they paint: a viewport is grabbed into an image, a cell's
// background and most distant pixel are picked from it, and the pair becomes a luminance ratio.
// The focus test compares such colours between two grids, and the dark palette test holds them to
// fixed limits. The remaining tests work on a popup menu and on the window's geometry. The tests
// that open the demo file depend on initTestCase having written it, while the geometry test brings
// its own settings folder.
double luminance(QColor c) {
    auto channel = [](double v) {
        v /= 255.0;
        // Undoes the sRGB curve: near black it is linear, above that a power. A grey of 30 becomes
        // 0.118 and then about 0.013, so dark greys lie much closer to 0 than their byte values
        // suggest.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The cell's background (inside its grid lines) and its most distant pixel, the text.
std::pair<QColor, QColor> cellColours(const QImage& image, const QRect& cell) {
    // Two pixels in from the corner is past the grid line, and text normally starts further in.
    const QColor background = image.pixelColor(cell.left() + 2, cell.top() + 2);
    QColor text = background;
    // 1.0 is the ratio of a colour to itself. A cell of one colour never beats it and comes back
    // with text equal to background, which callers can read as a cell without text.
    double best = 1.0;
    // QRect's bottom and right are the last pixels inside, so the strict comparisons leave out the
    // far edges just as the + 1 leaves out the near ones. Grid lines would otherwise pass for
    // text.
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (const double k = contrast(c, background); k > best) {
                best = k;
                text = c;
            }
        }
    return {background, text};
}

QPalette darkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230);
    // The inactive group gets the same colours, so the palette stays dark in a window that is not
    // the active one. The disabled group keeps what the default palette gives it.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Light, QColor(80, 80, 84));
        p.setColor(group, QPalette::Midlight, QColor(62, 62, 66));
        p.setColor(group, QPalette::Mid, QColor(40, 40, 42));
        p.setColor(group, QPalette::Dark, QColor(20, 20, 20));
        p.setColor(group, QPalette::Highlight, QColor(38, 79, 120));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

}  // namespace

class TestGridLooks : public QObject {
    Q_OBJECT

    QTemporaryDir files_;
    QString demo() const { return files_.filePath(QStringLiteral("demo.fdu")); }

private slots:
    void initTestCase() { QVERIFY(writeDemoFile(demo())); }

    // Measures both grids while one has the focus, then moves the focus and expects the two
    // colours to have changed places exactly.
    void currentRowShowsWhichGridHasTheKeys() {
        WindowSession s({demo()});
        QVERIFY(s.show());
        s.window().activateWindow();
        DBGrid* satellites = s.grid("SatDBGrid");
        DBGrid* transponders = s.grid("TpDBGrid");
        auto currentRowColour = [&](DBGrid* grid) {
            const QImage image = grid->viewport()->grab().toImage();
            // visualRect answers in viewport coordinates, which is why the viewport is grabbed and
            // not the whole grid with its headers.
            const QRect cell = grid->visualRect(grid->currentIndex());
            return cellColours(image, cell).first;
        };
        satellites->setFocus();
        // Focus may arrive only after events have been processed, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY(satellites->hasFocus());
        const QColor focused = currentRowColour(satellites);
        const QColor unfocused = currentRowColour(transponders);
        // Being different from the other grid is not enough: the focused row must also stand out
        // from the plain cell colour.
        QVERIFY(contrast(focused, satellites->palette().color(QPalette::Active, QPalette::Base)) >
                1.5);
        QVERIFY2(focused != unfocused, qPrintable(unfocused.name()));
        // Tab moves the keys, and the look goes with them.
        transponders->setFocus();
        QTRY_VERIFY(transponders->hasFocus());
        QCOMPARE(currentRowColour(transponders), focused);
        QCOMPARE(currentRowColour(satellites), unfocused);
    }

    void shiftF10OpensTheContextMenu() {
        WindowSession s({demo()});
        QVERIFY(s.show());
        DBGrid* tv = s.grid("SVC_TVGridEh");
        tv->setFocus();
        QTRY_VERIFY(tv->hasFocus());
        QTest::keyClick(tv, Qt::Key_F10, Qt::ShiftModifier);
        // The popup may open after the key click has returned, so it is waited for.
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Any kind of popup can be the active one; the cast makes sure that it is a menu.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(!menu->actions().isEmpty());
        menu->close();
    }

    // Under a dark palette every grid's cells keep their text readable, the timers' end
    // column too.
    void everyCellReadsUnderADarkPalette() {
        const QPalette before = QApplication::palette();
        // Set before the session starts, so the window and its grids are created under the dark
        // palette.
        QApplication::setPalette(darkPalette());
        {
            // The inner block destroys the session before the old palette is put back.
            WindowSession s({demo()});
            QVERIFY(s.show());
            auto* pages = s.find<QTabWidget>("PageControl1");
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                QTest::qWait(10);
                for (DBGrid* grid : s.window().findChildren<DBGrid*>()) {
                    // findChildren also returns the grids of the other tabs, which are not painted
                    // now; their turn comes with their page.
                    if (!grid->isVisible() || !grid->model())
                        continue;
                    const QImage image = grid->viewport()->grab().toImage();
                    const int rows = std::min(grid->model()->rowCount(), 6);
                    for (int row = 0; row < rows; ++row)
                        for (int c = 0; c < grid->model()->columnCount(); ++c) {
                            // The current row is painted in the highlight colour, which the limits
                            // below are not meant for. Without a current index row() is -1 and no
                            // row is skipped.
                            if (grid->isColumnHidden(c) || row == grid->currentIndex().row())
                                continue;
                            const QRect cell = grid->visualRect(grid->model()->index(row, c));
                            // Cells cut off by the viewport's edge would have pixels read outside
                            // the image, and very narrow ones have no room for text.
                            if (!cell.isValid() || cell.width() < 6 || !image.rect().contains(cell))
                                continue;
                            const auto [background, text] = cellColours(image, cell);
                            // A dark cell; its text, where it has any, stands out.
                            QVERIFY2(luminance(background) < 0.2,
                                     qPrintable(grid->objectName() +
                                                QStringLiteral(" %1,%2 ").arg(row).arg(c) +
                                                background.name()));
                            // Equal colours mean that nothing was drawn. The palette's text of 230
                            // on its base of 30 gives about 13, far above the limit of 3.
                            if (text != background)
                                QVERIFY2(contrast(text, background) >= 3.0,
                                         qPrintable(grid->objectName() +
                                                    QStringLiteral(" %1,%2").arg(row).arg(c)));
                        }
                }
            }
        }
        QApplication::setPalette(before);
    }

    // A window remembered larger than the screen (another scale) comes back inside it.
    void rememberedWindowIsFittedIntoTheScreen() {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QTemporaryDir exeDir;
        // The last two numbers are the right and bottom edges, not a size. On a 1000 by 800 screen
        // at 0,0 this writes 40,60,1540,1260, a window of 1500 by 1200.
        QVERIFY(writeBytes(exeDir.filePath(QStringLiteral("Mivora.ini")),
                           QStringLiteral("[TfrmMain]\r\nNormPos=%1,%2,%3,%4\r\nShowCmd=1\r\n")
                               .arg(available.left() + 40)
                               .arg(available.top() + 60)
                               .arg(available.left() + 40 + available.width() * 3 / 2)
                               .arg(available.top() + 60 + available.height() * 3 / 2)
                               .toLatin1()));
        StartupOptions options;
        options.exeDir = exeDir.path();
        WindowSession s(options);
        s.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window()));
        // The position gets four pixels of slack on each side, but width and height must fit
        // without any.
        const QRect shown = s.window().geometry();
        // The platform may add a frame of a few pixels around it.
        QVERIFY2(available.adjusted(-4, -4, 4, 4).contains(shown) &&
                     shown.width() <= available.width() && shown.height() <= available.height(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(available.width())
                                .arg(available.height())));
    }
};

MIVORA_WIDE_SCREEN_TEST_MAIN(TestGridLooks)
#include "test_grid_looks.moc"
