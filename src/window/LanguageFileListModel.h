#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

namespace mivora {

// The file list of the program's file dialogs, with sizes, dates and type names in the
// current language: Qt's file system model formats them with the system's locale, and
// Qt's own translations lack the type names. Sorting stays the source model's.
class LanguageFileListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Sets a new one on dialog; the dialog owns it.
    static void installOn(QFileDialog& dialog);
};

}  // namespace mivora
