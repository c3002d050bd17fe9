// mivora-fdu: scriptable access to the FDU code the editor runs.
#include "CleanUpCommands.h"
#include "DataImportCommands.h"
#include "DemoDatabase.h"
#include "ExchangeCommands.h"
#include "OutputFiles.h"
#include "ShapingCommands.h"
#include "ToolHelp.h"
#include "database/TDM_V2x.h"
#include "exchange/ShownText.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "fdu/FduJson.h"
#include "recovery/Backups.h"
#include "recovery/UserFolders.h"
#include "settings/MivoraVersion.h"

#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using namespace mivora;

namespace {

// check() returns kExitFailed also when the file opened but something was found, so a script can
// read the result from the status alone. kExitUsage is what usage() and wrongUsage() return.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: mivora-fdu dump FILE          print every table of FILE as JSON\n"
    "       mivora-fdu resave IN OUT      open IN as the editor does and save it as OUT\n"
    "       mivora-fdu check FILE         list what opening FILE skips or repairs\n"
    "       mivora-fdu demo OUT [--large] write the demo database (or the largest one a file "
    "holds)\n"
    "       mivora-fdu backups FILE       list the backups kept of FILE, newest first\n"
    "       mivora-fdu help [COMMAND]     the usage of every command, or of one\n"
    "       mivora-fdu --version          the version of mivora-fdu\n";

// Every command's usage: the commands of other files add theirs here.
std::string fullUsage() {
    // help() and wrongUsage() search this joined text, so a command whose usage is left out here
    // has none to show and is missing from the names listed for an unknown command.
    return std::string(kUsage) + kExchangeUsage + kDataImportUsage + kCleanUpUsage + kSortUsage +
           kRenameUsage;
}

int usage() {
    std::cerr << fullUsage();
    return kExitUsage;
}

// A name that is no command is named, with the commands there are; a command given the
// wrong arguments shows its own usage.
int wrongUsage(const std::string& command) {
    const std::string usageText = fullUsage();
    const std::string commandUsage = toolCommandUsage(usageText, command);
    // A word that starts with a dash never gets a usage of its own here; it goes on to the list of
    // names below.
    if (!commandUsage.empty() && !command.starts_with('-')) {
        std::cerr << commandUsage;
        return kExitUsage;
    }
    std::vector<std::string> names = toolCommandNames(usageText);
    // Dash entries are dropped, so the list offers plain command names only.
    std::erase_if(names, [](const std::string& name) { return name.starts_with('-'); });
    std::cerr << "mivora-fdu: unknown command \"" << command << "\"; one of: " << joinedNames(names)
              << "\n";
    return kExitUsage;
}

// args[0] is the word "help" itself, so a size of 1 means no command was asked about. {"help",
// "dump"} prints the usage of dump and returns 0, while {"help", "dump", "check"} is answered with
// the usage of help and returns 2.
int help(const std::vector<std::string>& args) {
    if (args.size() == 1) {
        std::cout << fullUsage();
        return kExitOk;
    }
    const std::string commandUsage = toolCommandUsage(fullUsage(), args[1]);
    if (args.size() > 2 || commandUsage.empty())
        return wrongUsage(args.size() > 2 ? "help" : args[1]);
    std::cout << commandUsage;
    return kExitOk;
}

std::string withDetail(const std::string& error, const std::string& detail) {
    return detail.empty() ? error : error + ": " + detail;
}

// Findings do not stop dump() or resave(): both print them and carry on with the database as it
// was loaded.
void printWarnings(const std::string& file, const FduLoadResult& result) {
    for (const std::string& line : result.findings())
        printError(file + ": " + line);
}

int dump(const std::string& file) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    const FduLoadResult result = loadFduFile(dm, fdu, file);
    // An empty text from loadFailure() means the load went through. The JSON is written only after
    // this test, so a file that fails to load produces none.
    if (const std::string failure = loadFailure(result, file); !failure.empty()) {
        printErrorLines(failure);
        return kExitFailed;
    }
    printWarnings(file, result);
    writeDatabaseJson(std::cout, dm, fdu);
    std::cout << "\n";
    return kExitOk;
}

int resave(const std::string& in, const std::string& out) {
    // Tested before IN is opened or OUT is written, so a rejected pair of names ends the command
    // with neither file handled.
    if (outputIsAnInput(out, {in}))
        return kExitFailed;
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    const FduLoadResult loaded = loadFduFile(dm, fdu, in);
    if (const std::string failure = loadFailure(loaded, in); !failure.empty()) {
        printErrorLines(failure);
        return kExitFailed;
    }
    printWarnings(in, loaded);
    // The save takes the same dm and fdu that the load filled, so both have to live until it has
    // finished.
    const FduSaveResult saved = saveFduFile(dm, fdu, out);
    if (!saved.saved()) {
        printError(withDetail(saved.error, saved.errorDetail));
        return kExitFailed;
    }
    return kExitOk;
}

int check(const std::string& file) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    const FduLoadResult result = loadFduFile(dm, fdu, file);
    // Unlike in dump() and resave(), a failed load does not end the command. It is part of the
    // answer, so it goes to standard output and the findings follow it.
    if (const std::string failure = loadFailure(result, file); !failure.empty())
        std::cout << printableLines(failure) << "\n";
    for (const std::string& line : result.findings())
        std::cout << printableText(line) << "\n";
    // The status rests on clean() alone, which keeps the closing sentence and status 0 together:
    // one never comes without the other.
    if (!result.clean())
        return kExitFailed;
    std::cout << "No problems found.\n";
    return kExitOk;
}

// Both builders fill a freshly created data module, and the result is saved through the same
// saveFduFile() that resave() uses.
int demo(const std::string& out, bool large) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    if (large)
        buildLargeDemoDatabase(dm, fdu);
    else
        buildDemoDatabase(dm, fdu);
    const FduSaveResult saved = saveFduFile(dm, fdu, out);
    if (!saved.saved()) {
        printError(withDetail(saved.error, saved.errorDetail));
        return kExitFailed;
    }
    return kExitOk;
}

void printBackup(const BackupEntry& entry) {
    // The English locale fixes the digit grouping whatever the system's language is: a size of
    // 1234567 prints as "1,234,567 bytes".
    std::cout << entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() << "  "
              << QLocale(QLocale::English).toString(entry.size).toStdString() << " bytes  ";
    // The counts are optional in an entry; without them the line still gives the time, size and
    // path.
    if (entry.contents)
        std::cout << entry.contents->satellites << " satellites, " << entry.contents->transponders
                  << " transponders, " << entry.contents->channels << " channels";
    else
        std::cout << "contents not described";
    std::cout << "  " << printableText(entry.path.toStdString()) << "\n";
}

int backups(const std::string& file) {
    // The identity made from the argument, not the argument as typed, is what the lookup and the
    // messages use; the name shown for other files is its last part.
    const QString path = backupSourceIdentity(QString::fromStdString(file));
    const QString folder = backupFolder();
    const QString name = QFileInfo(path).fileName();
    const BackupListing listing = listBackupsOf(folder, path);
    // Having no backups is no failure: the sentence is printed, backups of other files with the
    // same name are still listed, and the status stays 0.
    if (listing.own.empty())
        std::cout << "No backups of " << printableText(path.toStdString()) << " in "
                  << printableText(folder.toStdString()) << ".\n";
    for (const BackupEntry& entry : listing.own)
        printBackup(entry);
    if (!listing.others.empty()) {
        // Never this file's own: another folder's file of that name, or a copy naming no path.
        std::cout << "\nBackups of other files named " << printableText(name.toStdString())
                  << ":\n";
        for (const BackupEntry& entry : listing.others) {
            std::cout << "  from "
                      << (entry.sourcePath.isEmpty()
                              ? std::string("an unrecorded path")
                              : printableText(entry.sourcePath.toStdString()))
                      << ": ";
            printBackup(entry);
        }
    }
    return kExitOk;
}

}  // namespace

namespace {

// Declared ahead because main() stands before the definition. Unnamed namespace blocks in one
// source file are the same namespace, so this and the later block name one function.
int runCommand(const std::vector<std::string>& args);

}  // namespace

int main(int argc, char** argv) {
    checkStandardOutput();
    const int status = runCommand(std::vector<std::string>(argv + 1, argv + argc));
    // The finishing call stands first in the condition so that it runs whatever the command
    // returned. If it fails, a status of 0 becomes 1, while a 1 or 2 from the command is kept.
    if (!finishStandardOutput() && status == kExitOk)
        return kExitFailed;
    return status;
}

namespace {

// Sizes count the command word too, so resave with IN and OUT has size 3. A known command with
// another number of words matches no branch and ends in wrongUsage(), which then finds its usage.
int runCommand(const std::vector<std::string>& args) {
    if (args.empty())
        return usage();
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        std::cout << fullUsage();
        return kExitOk;
    }
    if (command == "--version") {
        std::cout << "mivora-fdu " << kMivoraVersion << "\n";
        return kExitOk;
    }
    if (command == "help")
        return help(args);
    try {
        if (command == "dump" && args.size() == 2)
            return dump(args[1]);
        if (command == "resave" && args.size() == 3)
            return resave(args[1], args[2]);
        if (command == "check" && args.size() == 2)
            return check(args[1]);
        if (command == "backups" && args.size() == 2)
            return backups(args[1]);
        if (command == "demo" && args.size() == 2)
            return demo(args[1], false);
        // The flag is accepted on either side of OUT, hence the two branches with the file name at
        // index 1 or 2.
        if (command == "demo" && args.size() == 3 && args[2] == "--large")
            return demo(args[1], true);
        if (command == "demo" && args.size() == 3 && args[1] == "--large")
            return demo(args[2], true);
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // -1 marks that no name matched, so the commands below must return a status of 0 or more;
        // a negative one would be answered as wrong usage. They receive only the words after their
        // name and check those themselves.
        int exchanged = -1;
        if (command == "export")
            exchanged = exportCommand(rest);
        else if (command == "diff")
            exchanged = diffCommand(rest);
        else if (command == "apply-order")
            exchanged = applyOrderCommand(rest);
        else if (command == "import-transponders")
            exchanged = importTranspondersCommand(rest);
        else if (command == "merge")
            exchanged = mergeCommand(rest);
        else if (command == "duplicates")
            exchanged = duplicatesCommand(rest);
        else if (command == "prune")
            exchanged = pruneCommand(rest);
        else if (command == "sort")
            exchanged = sortCommand(rest);
        else if (command == "rename")
            exchanged = renameCommand(rest);
        if (exchanged >= 0)
            return exchanged;
    } catch (const std::exception& e) {
        // An exception from any command called in the block becomes a printed error and status 1
        // instead of ending the program abruptly.
        printError(e.what());
        return kExitFailed;
    }
    return wrongUsage(command);
}

}  // namespace
