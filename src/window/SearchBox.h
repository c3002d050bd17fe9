#pragma once

#include <QLineEdit>

namespace mivora {

// The search box above a list: Esc clears it and hands the keyboard back to the list.
class SearchBox : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchBox(const QString& objectName, QWidget* parent = nullptr);

signals:
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace mivora
