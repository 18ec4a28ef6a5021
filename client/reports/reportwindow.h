#pragma once
#include "db.h"
#include "reportdesc.h"
#include "windows.h"

#include <QAbstractTableModel>
#include <QSqlQuery>

#include <memory>
#include <optional>

class QChartView;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class QVBoxLayout;
class QDateEdit;

namespace kolva::reports {

// The rows of a run for the grid: formatted as the description says, sortable by any column without
// changing the run itself. Rows held are shown at once; the rows of a statement are read as the grid
// scrolls, kPage at a time.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 2000;
    // The grid of columns (those with a title are shown).
    explicit ResultModel(const QList<ResultColumn>& columns, QObject* parent = nullptr);
    // Shows these columns from now on (a description shaped by a run).
    void setColumns(const QList<ResultColumn>& columns);
    void setRows(const Rows& rows);
    // Shows the rows of an executed forward-only query, the first page now and the others as the grid
    // asks for them (no other statement may run on its connection until they are all read or clear()).
    void setQuery(QSqlQuery query);
    // No rows, and no query.
    void clear() { setRows({}); }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Reads the rows still in the query.
    void fetchAll();
    // Sorts the rows, all of them read first.
    void sort(int column, Qt::SortOrder order) override;
    // The key of a grid column.
    QString key(int column) const;
    // The row shown at a place of the grid.
    QVariantMap row(int r) const { return rows_.map(r); }
    const Rows& rows() const { return rows_; }

private:
    void place();
    // Reads up to n more rows; throws DbError.
    void read(qsizetype n);

    QList<ResultColumn> shown_;
    Rows rows_;
    QList<int> places_; // the place in rows_ of each shown column (-1: the rows lack it)
    std::optional<QSqlQuery> query_;
};

// The window of any report description: filter bar, read-only grid, totals, status and progress,
// 查询, 打印, 导出数据 and 退出.
class ReportWindow : public ui::WorkWindow {
    Q_OBJECT
public:
    ReportWindow(const ReportDescription& d, QWidget* parent = nullptr);
    ~ReportWindow() override;

    const ReportDescription& description() const { return d_; }
    // The filter values as the boxes hold them now.
    Params params() const;
    // The run shown in the grid.
    const Result& result() const { return result_; }
    ResultModel* model() const { return model_; }
    // The lines of the row chosen in the list (descriptions with lines).
    ResultModel* lineModel() const { return lineModel_; }
    // Shows the lines of the list's row r.
    void showLines(int r);

    void findBitBtnClick();
    // Exports the run shown; asks for the file unless path is given.
    void exportData(const QString& path = {});
    // Previews the run shown; with pdfPath, writes it to that PDF file instead.
    void print(const QString& pdfPath = {});
    // The chart of the run shown (descriptions with a chart part).
    ChartData chart() const;
    // Saves the chart as PNG; asks for the file unless path is given.
    void saveChart(const QString& path = {});
    // Previews the chart; with pdfPath, prints it to that PDF file instead.
    void printChart(const QString& pdfPath = {});
    QChartView* barView() const { return barView_; }
    QChartView* trendView() const { return trendView_; }

private:
    // The window's parts, top to bottom: the filter boxes in rows (with a box per filter), the buttons
    // beside them, the grid (and chart), the foot under it, and the grid of a chosen row's lines.
    QVBoxLayout* filterBar();
    QWidget* filterBox(const Filter& f);
    QVBoxLayout* buttonColumn();
    void addGrid(QVBoxLayout* layout);
    void addFoot(QVBoxLayout* layout);
    void addLineGrid(QVBoxLayout* layout);
    void clearResult();
    void showChart();
    void applyShape(const Params& p);
    void refillStores(QComboBox* box, const QStringList& fixed);
    void pickInto(const Filter& f, QWidget* box);
    QTableView* makeGrid(const QString& name, const QString& accessibleName, const QList<ResultColumn>& columns);
    void addTotals(QHBoxLayout* row, const QList<Total>& totals, QList<QLineEdit*>& boxes);
    void refillList(QComboBox* box, const QString& sql, const QStringList& fixed, const QVariantList& params = {},
                    bool keepText = true);
    // The connection the grid reads a long run's rows on while the window's own runs other statements.
    Db& gridDb();
    // Lets go of the rows shown and of the statement the grid still reads them from.
    void dropRows();
    // The run shown has rows.
    bool hasRows() const { return rowCount_ > 0; }

    const ReportDescription& d_;
    QMap<QString, QWidget*> boxes_;
    QMap<QString, QCheckBox*> checks_;
    QTableView* grid_ = nullptr;
    ResultModel* model_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QList<QLineEdit*> totals_;
    ResultModel* lineModel_ = nullptr;
    QList<QLineEdit*> lineTotals_;
    Result result_;
    qsizetype rowCount_ = 0; // of the run shown, all of them (the grid may not have read them yet)
    std::unique_ptr<Db> gridDb_;
    QChartView* barView_ = nullptr;
    QChartView* trendView_ = nullptr;
};

// Registers the window of every report description, and the other income and expense entry windows,
// with the command table.
void registerWindows();

} // namespace kolva::reports
