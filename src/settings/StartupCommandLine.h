#pragma once

#include <QString>
#include <QStringList>

namespace mivora {

// What the editor's command line asks for: start the window on the files named, or print
// the help or the version (to stdout, exit 0), or refuse an option it does not know
// (the reason on stderr, exit 2).
struct StartupCommandLine {
    bool start = true;
    int exitCode = 0;
    QString output;  // for stdout
    QString error;   // for stderr
    QStringList files;
};

// arguments: the program's name first. Before the application object exists it still
// holds Qt's own options (-platform, -style ...): then an option this parser does not
// know is left for the second call, after Qt took its options away (qtOptionsRemoved).
StartupCommandLine parseStartupCommandLine(const QStringList& arguments, bool qtOptionsRemoved);

}  // namespace mivora
