#pragma once
#include <QWidget>

class QSqlTableModel;
class QTableView;
class QToolButton;

namespace kolva::ui {

// Record navigator for a grid on a table model: first, prior, next, last, insert, delete, post, cancel,
// refresh. Deleting goes through the model (a guarded model asks first).
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    DbNavigator(QTableView* view, QSqlTableModel* model, QWidget* parent = nullptr);

    void first();
    void prior();
    void next();
    void last();
    void insert();
    void remove();
    // Writes pending changes; a failure is reported and the changes stay in the grid.
    bool post();
    void cancel();
    void refresh();

private:
    QToolButton* button(const QString& name, const QString& text, const QString& tip);
    void go(int row);

    QTableView* view_;
    QSqlTableModel* model_;
};

} // namespace kolva::ui
