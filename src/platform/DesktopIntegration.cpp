/*
 * Registers the program as a handler of .fdu files by writing a desktop entry and a MIME package
 * below a data folder. installDesktopIntegration passes both texts to writeIfDifferent, and the
 * results decide which desktop programs run. The files come first, then the caches built from
 * them, and last the question of a default application. When both files are unchanged and both
 * caches exist, nothing is written and no program is run.
 */
#include "platform/DesktopIntegration.h"

#include "fdu/ReplaceFile.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivora {

namespace {

// Unchanged and Written both count as success, but only Written forces a cache refresh, so a bool
// would not be enough.
enum class WriteResult { Unchanged, Written, Failed };

// A file that is missing or cannot be opened for reading counts as different and goes on to the
// write.
WriteResult writeIfDifferent(const QString& path, const QByteArray& contents) {
    QFile existing(path);
    // Only a regular file is read: a FIFO would wait for a writer.
    if (QFileInfo(path).isFile() && existing.open(QIODevice::ReadOnly)) {
        // Read one byte more than needed: a longer file differs.
        if (existing.read(contents.size() + 1) == contents) {
            return WriteResult::Unchanged;
        }
        existing.close();
    }
    // replaceFile puts its temporary file in the target's folder, so the folder must exist before
    // the call.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return WriteResult::Failed;
    }
    if (!replaceFile(path.toStdString(),
                     std::string_view(contents.constData(), std::size_t(contents.size())))
             .written) {
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

// Inside a quoted Exec argument, `"`, `` ` ``, `$` and `\` take a backslash; `%` is
// doubled because Exec gives it a meaning of its own.
QString quoteExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    // The extra character goes in front of the original: /opt/5%/a$b becomes "/opt/5%%/a\$b",
    // quotes included.
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        } else if (c == QLatin1Char('%')) {
            quoted += QLatin1Char('%');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// The escapes of every string value of a desktop entry, applied after those of Exec.
QString escapeDesktopString(const QString& text) {
    QString escaped;
    // A single pass over the input, so a backslash added here is not escaped again.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            escaped += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            escaped += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\t')) {
            escaped += QStringLiteral("\\t");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

QString desktopEntryExec(const QString& executablePath) {
    // The %f stays outside the quoting, which would double its percent sign and turn the field
    // code into plain text.
    return quoteExecArgument(executablePath) + QStringLiteral(" %f");
}

QByteArray desktopEntryContents(const QString& executablePath) {
    QByteArray contents;
    contents += "[Desktop Entry]\n";
    contents += "Type=Application\n";
    contents += "Name=Mivora\n";
    contents += "GenericName=Channel list editor\n";
    contents += "Comment=Edit the channel database (FDU files) of Ornivex V2X receivers\n";
    // Two layers of escaping, Exec's first: /a$b becomes "/a\$b" and then "/a\\$b" in the file. A
    // reader undoes them in the opposite order.
    contents += "Exec=" + escapeDesktopString(desktopEntryExec(executablePath)).toUtf8() + "\n";
    contents += "Icon=mivora\n";
    contents += "Terminal=false\n";
    contents += QByteArray("MimeType=") + kFduMimeType + ";\n";
    contents += "Categories=Utility;\n";
    return contents;
}

QByteArray mimePackageContents() {
    QByteArray contents;
    contents += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    contents += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    // The type must match the MimeType line of the desktop entry, so both are built from
    // kFduMimeType.
    contents += QByteArray("  <mime-type type=\"") + kFduMimeType + "\">\n";
    contents += "    <comment>Ornivex V2X channel database</comment>\n";
    contents += "    <glob pattern=\"*.fdu\"/>\n";
    contents += "  </mime-type>\n";
    contents += "</mime-info>\n";
    return contents;
}

DesktopIntegrationResult installDesktopIntegration(const QString& executablePath,
                                                   const QString& dataFolder,
                                                   ProcessRunner& runner) {
    DesktopIntegrationResult result;
    // An empty path would make QDir use the working directory, so nothing is written and ok stays
    // false.
    if (dataFolder.isEmpty()) {
        return result;
    }
    const QDir data(dataFolder);
    const QString applications = data.filePath(QStringLiteral("applications"));
    const QString mime = data.filePath(QStringLiteral("mime"));

    // Both writes are tried even if the first fails, and each result governs only its own cache.
    const WriteResult mimePackage = writeIfDifferent(
        QDir(mime).filePath(QStringLiteral("packages/") + kMimePackageName), mimePackageContents());
    const WriteResult desktopEntry =
        writeIfDifferent(QDir(applications).filePath(QLatin1String(kDesktopEntryName)),
                         desktopEntryContents(executablePath));
    result.mimePackageWritten = mimePackage == WriteResult::Written;
    result.desktopEntryWritten = desktopEntry == WriteResult::Written;
    result.ok = mimePackage != WriteResult::Failed && desktopEntry != WriteResult::Failed;

    // The caches are also built when an earlier start found the programs missing.
    const QString mimeTypeFile = QDir(mime).filePath(QString::fromLatin1(kFduMimeType) + ".xml");
    // The type name contains a slash, so the file looked for is mime/application/x-mivora-fdu.xml,
    // which update-mime-database generates from the package. The program is given the mime folder,
    // not the packages folder inside it.
    if (mimePackage != WriteResult::Failed &&
        (result.mimePackageWritten || !QFileInfo::exists(mimeTypeFile)) &&
        runner.isAvailable(QStringLiteral("update-mime-database"))) {
        runner.run(QStringLiteral("update-mime-database"), {mime});
    }
    const QString desktopCache = QDir(applications).filePath(QStringLiteral("mimeinfo.cache"));
    if (desktopEntry != WriteResult::Failed &&
        (result.desktopEntryWritten || !QFileInfo::exists(desktopCache)) &&
        runner.isAvailable(QStringLiteral("update-desktop-database"))) {
        runner.run(QStringLiteral("update-desktop-database"), {applications});
    }
    // Asked only after the entry was newly written, so a start that finds it unchanged leaves the
    // user's default alone.
    if (result.desktopEntryWritten && runner.isAvailable(QStringLiteral("xdg-mime"))) {
        const QString mimeType = QString::fromLatin1(kFduMimeType);
        const auto current =
            runner.run(QStringLiteral("xdg-mime"),
                       {QStringLiteral("query"), QStringLiteral("default"), mimeType});
        // Only a query that gave a result with nothing but blanks means that no default is set.
        // Without a result the default is unknown and is not touched.
        if (current && current->trimmed().isEmpty()) {
            runner.run(QStringLiteral("xdg-mime"),
                       {QStringLiteral("default"), QLatin1String(kDesktopEntryName), mimeType});
        }
    }
    return result;
}

}  // namespace mivora
