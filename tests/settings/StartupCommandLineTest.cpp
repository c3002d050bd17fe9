#include "settings/MivoraVersion.h"
#include "settings/StartupCommandLine.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

struct Case {
    QStringList arguments;  // after the program's name
    bool qtOptionsRemoved;
    bool start;
    int exitCode;
    QString firstLine;  // of stdout, or of stderr when the start is refused with a status
    QStringList files;
};

TEST(StartupCommandLine, AnswersHelpVersionAndUnknownOptionsWithoutAWindow) {
    const QString version = QStringLiteral("mivora ") + QLatin1String(kMivoraVersion);
    const QString usage = QStringLiteral("Usage: mivora [options] [FILE]");
    const Case cases[] = {
        {{}, true, true, 0, {}, {}},
        {{"list.fdu"}, true, true, 0, {}, {"list.fdu"}},
        {{"--", "-odd.fdu"}, true, true, 0, {}, {"-odd.fdu"}},
        {{"--help"}, false, false, 0, usage, {}},
        {{"-h", "list.fdu"}, false, false, 0, usage, {}},
        {{"--version"}, false, false, 0, version, {}},
        {{"-v"}, true, false, 0, version, {}},
        // Told at once, before Qt asks for a display.
        {{"--bogus"}, false, false, 2, "mivora: Unknown option 'bogus'.", {}},
        {{"-x", "list.fdu"}, false, false, 2, "mivora: Unknown option 'x'.", {}},
        // Qt's own options wait for Qt to take them; what is left is checked then.
        {{"-platform", "offscreen", "--bogus"}, false, true, 0, {}, {}},
        {{"--bogus"}, true, false, 2, "mivora: Unknown option 'bogus'.", {}},
        {{"-style", "fusion", "--version"}, false, false, 0, version, {}},
    };
    for (const Case& c : cases) {
        const StartupCommandLine line = parseStartupCommandLine(
            QStringList{"/usr/bin/mivora"} + c.arguments, c.qtOptionsRemoved);
        const QString where = c.arguments.join(QLatin1Char(' '));
        EXPECT_EQ(line.start, c.start) << where.toStdString();
        EXPECT_EQ(line.exitCode, c.exitCode) << where.toStdString();
        const QString& text = c.exitCode == 0 ? line.output : line.error;
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), c.firstLine) << where.toStdString();
        if (c.start) {
            EXPECT_EQ(line.files, c.files) << where.toStdString();
        }
    }
}

}  // namespace
}  // namespace mivora
