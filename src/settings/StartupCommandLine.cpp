/*
 * Turns the argument list into a StartupCommandLine without printing or exiting; acting on the
 * result is the caller's part. Help is looked at first, then the version, then errors, and only a
 * line that passes all three yields files. A line with Qt's own options may be parsed twice: the
 * first call defers its verdict, and the second, with qtOptionsRemoved set, decides.
 */
#include "settings/StartupCommandLine.h"

#include "settings/MivoraVersion.h"

#include <QCommandLineParser>

#include <algorithm>

namespace mivora {

namespace {

// The options QApplication takes for itself; any other is refused before a display is
// asked for, so that a mistyped option is told even without one.
bool isQtOption(const QString& name) {
    static const QStringList kQtOptions{
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("geometry"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("nograb"),
        QStringLiteral("dograb"),        QStringLiteral("sync"),
        QStringLiteral("name"),          QStringLiteral("title"),
        QStringLiteral("visual"),        QStringLiteral("fn"),
        QStringLiteral("font"),          QStringLiteral("bg"),
        QStringLiteral("background"),    QStringLiteral("fg"),
        QStringLiteral("foreground"),    QStringLiteral("btn"),
        QStringLiteral("button"),        QStringLiteral("im"),
        QStringLiteral("inputstyle"),    QStringLiteral("noxim"),
    };
    // The comparison is exact, letter case included, and takes names without their leading dashes,
    // as the parser reports them.
    return kQtOptions.contains(name);
}

}  // namespace

StartupCommandLine parseStartupCommandLine(const QStringList& arguments, bool qtOptionsRemoved) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Edits the channel database (FDU file) of Ornivex V2X receivers."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Prints the version and exits."));
    // "-platform" is one option, as Qt reads it, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
    // This entry only shapes the help text. The parser does not limit the number of positional
    // arguments, so several names all end up in files.
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The FDU file to open (optional)."),
                                 QStringLiteral("[FILE]"));

    StartupCommandLine result;
    const QString program = arguments.isEmpty() ? QStringLiteral("mivora") : arguments.front();
    // parse() only reports failure, whereas process() would print a message and end the program
    // itself.
    const bool parsed = parser.parse(arguments);
    // Checked before the parse result, so "mivora --bogus --help" prints the help instead of
    // refusing the unknown option.
    if (parser.isSet(help)) {
        result.start = false;
        // The help names the program as the user typed it; "mivora" when started by path.
        result.output = parser.helpText()
                            .replace(QLatin1String("<executable_name>"), QLatin1String("mivora"))
                            .replace(program, QStringLiteral("mivora"));
        return result;
    }
    if (parser.isSet(version)) {
        result.start = false;
        result.output = QStringLiteral("mivora %1\n").arg(QLatin1String(kMivoraVersion));
        return result;
    }
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        // One Qt option among the unknown ones is enough to defer. For "-style fusion --bogus" the
        // first call returns the default result, with start true and no files; once Qt has taken
        // its option, the second call refuses --bogus. Files must therefore be taken from the
        // second call.
        if (!qtOptionsRemoved && std::any_of(unknown.begin(), unknown.end(), isQtOption))
            return result;  // asked again once Qt has taken its own
        result.start = false;
        // Errors that are not about unknown names, such as a value given to --help, leave the list
        // of unknown names empty and so are refused on the first call already.
        result.exitCode = 2;
        result.error = QStringLiteral("mivora: %1\nTry 'mivora --help' for more information.\n")
                           .arg(parser.errorText());
        return result;
    }
    result.files = parser.positionalArguments();
    return result;
}

}  // namespace mivora
