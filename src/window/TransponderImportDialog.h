#pragma once

#include "exchange/TransponderImport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace mivora {

class TDM_V2x;

// The satellites of a transponder list to tick, the preview of what each
// brings and the options of the import. Satellites the open database has are
// ticked to begin with.
class TransponderImportDialog : public QDialog {
    Q_OBJECT

public:
    using Apply = std::function<TransponderImportResult(const TransponderImportPlan&,
                                                        const TransponderImportOptions&)>;
    TransponderImportDialog(const QString& listFile, MappedList list, const TDM_V2x& dm,
                            Apply apply, QWidget* parent = nullptr);

    // The report of an import, in the current language.
    static QString resultText(const TransponderImportResult& result);

private:
    void refresh();
    void applyOnce();
    std::vector<std::size_t> chosen() const;
    TransponderImportOptions options() const;

    MappedList list_;
    const TDM_V2x& dm_;
    Apply apply_;
    TransponderImportPlan plan_;
    QTreeWidget* satellites_ = nullptr;
    QTreeWidget* preview_ = nullptr;
    QCheckBox* addSatellites_ = nullptr;
    QCheckBox* addTransponders_ = nullptr;
    QCheckBox* updateRates_ = nullptr;
    QCheckBox* renameSatellites_ = nullptr;
    QCheckBox* removeMissing_ = nullptr;
    QCheckBox* removeWithChannels_ = nullptr;
    QLabel* limits_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* applyButton_ = nullptr;
};

}  // namespace mivora
