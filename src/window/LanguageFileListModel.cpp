/*
 * Replaces the size, type and date texts of a file dialog's list and passes everything else
 * through to the source model. Each request is mapped to the source index, where the file system
 * model supplies the file's details. Numbers and dates use the default QLocale, which
 * LanguageController::showQtTexts sets.
 */
#include "window/LanguageFileListModel.h"

#include "settings/Language.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace mivora {

namespace {

// The columns of QFileSystemModel.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

QString typeName(const QFileInfo& info) {
    if (info.isDir())
        return uiText(UiText::FileTypeFolder);
    // suffix() is the part after the last dot: "a.tar.gz" gives "gz", and a name without a dot
    // gets the plain file text.
    if (info.suffix().isEmpty())
        return uiText(UiText::FileTypeFile);
    return uiText(UiText::FileTypeWithSuffix).arg(info.suffix());
}

}  // namespace

QVariant LanguageFileListModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == NameColumn)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    // Drives, broken links and the like keep Qt's texts.
    if (!info.isFile() && !info.isDir())
        return QIdentityProxyModel::data(index, role);
    switch (index.column()) {
        case SizeColumn:
            // Folders keep the base model's size text.
            if (info.isDir())
                return QIdentityProxyModel::data(index, role);
            return QLocale().formattedDataSize(info.size());
        case TypeColumn:
            return typeName(info);
        case DateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
    }
}

void LanguageFileListModel::installOn(QFileDialog& dialog) {
    dialog.setProxyModel(new LanguageFileListModel(&dialog));
}

}  // namespace mivora
