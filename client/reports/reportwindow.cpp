/*
 * Shows one report, defined by a ReportDescription, as a dialog. The dialog has a bar of filter
 * boxes built from the report's filters, a button column, a result grid, an optional line grid
 * under it, optional bar and trend charts beside it, and totals in the foot. ResultModel backs
 * both grids: it holds either rows given whole or an open query that it reads a page at a time as
 * the grid scrolls, and it sorts every row of a run by reordering them. A run starts in
 * findBitBtnClick, which clears the last result, collects params() from the boxes, checks
 * refusals, runs the report on the main connection and hands long results to a second connection
 * in gridDb_ for streaming. dropRows clears the model's statement before that connection goes, and
 * registerWindows makes each report openable by its window class name.
 */
#include "reportwindow.h"
#include "datebox.h"
#include "commands.h"
#include "db.h"
#include "errors.h"
#include "gridsort.h"
#include "messageservice.h"
#include "operatortexts.h"
#include "pgcopy.h"
#include "preview.h"
#include "printlabels.h"
#include "renderer.h"
#include "tdm1.h"

#include "reportchart.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSplitter>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace kolva::reports {

// ------------------------------------------------------------------------------------------- model

ResultModel::ResultModel(const QList<ResultColumn>& columns, QObject* parent) : QAbstractTableModel(parent) {
    setColumns(columns);
}

// Columns with an empty title are left out of the grid but may still be present in the rows.
// shown_ keeps only the titled ones, in the given order.
void ResultModel::setColumns(const QList<ResultColumn>& columns) {
    beginResetModel();
    shown_.clear();
    for (const ResultColumn& c : columns)
        if (!c.title.isEmpty())
            shown_ << c;
    place();
    endResetModel();
}

// places_[i] is the position in rows_ of shown column i's key, or -1 when the rows carry no such
// column. It must be rebuilt whenever the shown columns or the rows' columns change, which is why
// every setter calls it inside its reset. Example: shown keys (b, a) over row columns (a, c) give
// places_ (-1, 0).
void ResultModel::place() {
    places_.clear();
    for (const ResultColumn& c : shown_)
        places_ << rows_.indexOf(c.key);
}

// Given rows replace any open query, so canFetchMore turns false and the grid treats these rows as
// complete.
void ResultModel::setRows(const Rows& rows) {
    beginResetModel();
    query_.reset();
    rows_ = rows;
    place();
    endResetModel();
}

void ResultModel::setQuery(QSqlQuery query) {
    beginResetModel();
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i).toLower();
    // The rows start empty, with the query's field names lowercased, and place() matches the
    // column keys against those names.
    rows_ = Rows(names);
    query_.emplace(std::move(query));
    place();
    endResetModel();
    // The first page is read right after the reset, so the grid opens with rows rather than
    // waiting for a scroll.
    fetchMore({});
}

// If appendFrom reads exactly n rows, more may remain and the query is kept. A shorter read means
// the result is exhausted. Example: with n of 200, a read of 200 keeps the query open, while a
// read of 37 ends it.
void ResultModel::read(qsizetype n) {
    try {
        if (rows_.appendFrom(*query_, n) == n)
            return;
    } catch (const DbError&) {
        // A failed read also drops the query, so canFetchMore turns false and fetchAll cannot loop
        // on a broken statement.
        query_.reset();
        throw;
    }
    query_.reset(); // every row read: the connection is free again
}

// Only the flat top level has rows to fetch, and only while a query is open.
bool ResultModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && query_.has_value(); }

void ResultModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The rows of one page are read before the grid hears of them.
    const qsizetype before = rows_.size();
    try {
        read(kPage);
    } catch (const DbError& e) {
        messages().inform(e.text()); // the rows read so far stay
    }
    // The new range runs from the old size to the last row; nothing is announced when the page
    // came back empty or failed at once. Example: 200 rows before and 150 read announce rows 200
    // to 349.
    if (rows_.size() > before) {
        beginInsertRows({}, int(before), int(rows_.size() - 1));
        endInsertRows();
    }
}

// The loop ends because each turn either appends a full page with the query kept open, or resets
// the query after a short page or an error.
void ResultModel::fetchAll() {
    while (query_)
        fetchMore({});
}

int ResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int ResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }
// An out-of-range column gives an empty key rather than failing. makeGrid and applyShape use these
// keys to find each shown column's description.
QString ResultModel::key(int column) const { return column >= 0 && column < shown_.size() ? shown_[column].key : QString(); }

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ResultColumn& c = shown_[index.column()];
    const int at = places_[index.column()];
    // A shown column that is missing from the rows displays as empty instead of reading some other
    // column.
    const QVariant v = at < 0 ? QVariant() : rows_.at(index.row(), at);
    if (role == Qt::DisplayRole)
        return v.metaType().id() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")) : c.format.apply(v);
    if (role == Qt::TextAlignmentRole)
        return int(c.alignment | Qt::AlignVCenter);
    if (role == Qt::UserRole)
        return v;
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < shown_.size())
        return shown_[section].title;
    // Row headers count from 1.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

void ResultModel::sort(int column, Qt::SortOrder sortOrder) {
    if (column < 0 || column >= shown_.size())
        return;
    // The order of every row of the run, not of those read so far: the rest are read first.
    fetchAll();
    // When the column is not in the rows there is nothing to compare by, so the rows stay in their
    // read order, now fully fetched.
    const int at = places_[column];
    if (at < 0)
        return;
    emit layoutAboutToBeChanged();
    // Sorted as a permutation, so the current row and the selection stay on their rows.
    const qsizetype n = rows_.size();
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // The sort runs over row indices. Descending swaps the arguments of cellLess rather than
    // negating it, so equal cells keep their read order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
        const QVariant& x = rows_.at(i, at);
        const QVariant& y = rows_.at(j, at);
        // The one rule of every grid: numbers by value, text in pinyin order, empty cells first.
        const bool less = cellLess(x, y);
        const bool more = cellLess(y, x);
        return sortOrder == Qt::AscendingOrder ? less : more;
    });
    // place maps each old row number to its new one. Example: values 3, 1, 2 sorted ascending give
    // order (1, 2, 0) and place (2, 0, 1), so a selection on the row holding 3 moves from row 0 to
    // row 2.
    QList<int> place(n);
    Rows sorted(rows_.columns());
    sorted.reserve(n);
    QVariantList values;
    for (int k = 0; k < order.size(); ++k) {
        place[order[k]] = k;
        values.clear();
        for (int c = 0; c < rows_.columnCount(); ++c)
            values << rows_.at(order[k], c);
        sorted.append(values);
    }
    rows_ = std::move(sorted);
    // The persistent indexes are moved between the two layout signals, so the selection and the
    // current row follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after << index(place[i.row()], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// ------------------------------------------------------------------------------------------ window

ReportWindow::ReportWindow(const ReportDescription& d, QWidget* parent) : ui::WorkWindow(parent), d_(d) {
    setObjectName(d_.windowClass);
    setWindowTitle(d_.caption + get_software_name());
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // filterBar must run before buttonColumn, because buttonColumn connects the date boxes it
    // finds in boxes_, which only filterBar fills.
    bar->addLayout(filterBar());
    bar->addStretch();
    bar->addLayout(buttonColumn());
    layout->addLayout(bar);
    // addLineGrid must come after addGrid, since it listens on the main grid's selection model.
    addGrid(layout);
    addFoot(layout);
    addLineGrid(layout);
    // The window is wider when a chart sits beside the grid, and taller when a line grid or chart
    // shares the height. Example: a report with lines but no chart opens at 980 by 700.
    resize(d_.chart.enabled() ? 1280 : 980, d_.lines || d_.chart.enabled() ? 700 : 600);
}

QWidget* ReportWindow::filterBox(const Filter& f) {
    QWidget* box = nullptr;
    switch (f.kind) {
    case Filter::Kind::Store: {
        auto* c = new QComboBox(this);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // refillStores puts the filter's fixed items first and the store names after them; no
        // entry is chosen at first.
        refillStores(c, f.items);
        c->setCurrentIndex(-1);
        // The warehouses as they are now, each time the box is entered.
        ui::whenEntered(c, [this, c, fixed = f.items] { refillStores(c, fixed); });
        box = c;
        break;
    }
    case Filter::Kind::Choice: {
        auto* c = new QComboBox(this);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->addItems(f.items);
        c->setCurrentIndex(-1);
        box = c;
        break;
    }
    case Filter::Kind::List: {
        auto* c = new QComboBox(this);
        // The box is editable so a value can be typed; NoInsert keeps typed text out of the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(150);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        refillList(c, f.listSql, {});
        c->setCurrentIndex(-1);
        // The lambda holds a reference to the filter inside d_.filters and looks up the narrowing
        // box by key each time, so it sees whatever is chosen there at that moment.
        ui::whenEntered(c, [this, c, &f] {
            // A person box follows the department chosen: its employees only, a person of another
            // department no longer chosen. With no department, every employee again.
            auto* by = qobject_cast<QComboBox*>(boxes_.value(f.narrowedBy));
            if (const QString v = by ? by->currentText().trimmed() : QString(); !v.isEmpty())
                refillList(c, f.narrowedSql, {}, {v}, false);
            else
                refillList(c, f.listSql, {});
        });
        box = c;
        break;
    }
    case Filter::Kind::Search: {
        auto* e = new QLineEdit(this);
        e->setMinimumWidth(120);
        // Pressing Enter in a search box runs the report, as the run button does.
        connect(e, &QLineEdit::returnPressed, this, &ReportWindow::findBitBtnClick);
        box = e;
        break;
    }
    case Filter::Kind::Date: {
        box = new ui::DateBox(QDate::currentDate(), this);
        break;
    }
    case Filter::Kind::Radio: {
        // One button per item in a row of their own; the group keeps one of them chosen.
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        // When there is no initial value, none of the buttons starts checked, and params then
        // gives an empty string for this filter.
        auto* group = new QButtonGroup(row);
        for (qsizetype n = 0; n < f.items.size(); ++n) {
            auto* b = new QRadioButton(f.items[n], row);
            b->setObjectName(f.radioNames.value(n));
            group->addButton(b);
            rowLayout->addWidget(b);
        }
        box = row;
        break;
    }
    }
    // An initial value that is not among a combo box's entries leaves it with nothing chosen,
    // since findText then gives -1. For radio buttons, only the one whose text matches is checked.
    if (f.initial) {
        const QString v = f.initial();
        if (auto* c = qobject_cast<QComboBox*>(box))
            c->setCurrentIndex(c->findText(v));
        else if (auto* e = qobject_cast<QLineEdit*>(box))
            e->setText(v);
        else
            for (QRadioButton* b : box->findChildren<QRadioButton*>())
                b->setChecked(b->text() == v);
    } else if (auto* c = qobject_cast<QComboBox*>(box); c && !f.emptyMessage.isEmpty() && !c->isEditable() && c->count() > 0) {
        // A choice that may not stay empty opens on its first entry: a query runs as it opens.
        c->setCurrentIndex(0);
    }
    return box;
}

QVBoxLayout* ReportWindow::filterBar() {
    // Filter bar, the boxes in the order their checks run, in rows no wider than what leaves room for
    // the buttons on a 1366 pixel screen. The buttons stand to the right of the first row.
    auto* rows = new QVBoxLayout;
    QList<QHBoxLayout*> rowList;
    int rowWidth = 0;
    // kRowBudget is the estimated width in pixels a row may reach before the next cell starts a
    // new row.
    constexpr int kRowBudget = 880;
    // A date after a date ("从" … "到" …) shares its place.
    auto follows = [this](qsizetype i) {
        return i > 0 && d_.filters[i].kind == Filter::Kind::Date && d_.filters[i - 1].kind == Filter::Kind::Date;
    };
    QHBoxLayout* cell = nullptr;
    for (qsizetype i = 0; i < d_.filters.size(); ++i) {
        const Filter& f = d_.filters[i];
        QWidget* label = nullptr;
        // A filter with a check object name gets a check box as its label, kept in checks_ so
        // params can report whether it is ticked. Otherwise it gets a plain label, or none when
        // the label text is empty.
        if (f.checkObjectName.isEmpty()) {
            if (!f.label.isEmpty())
                label = new QLabel(f.label, this);
        } else {
            auto* tick = new QCheckBox(f.label, this);
            tick->setObjectName(f.checkObjectName);
            checks_.insert(f.key, tick);
            label = tick;
        }
        QWidget* box = filterBox(f);
        if (!f.objectName.isEmpty())
            box->setObjectName(f.objectName);
        box->setAccessibleName(f.label);
        // Only a plain label needs a buddy; a check box serves as its own label.
        if (auto* l = qobject_cast<QLabel*>(label))
            l->setBuddy(box);
        QList<QWidget*> parts{box};
        if (label)
            parts.prepend(label);
        // A picker adds a 选择 button that fills the box through pickInto. Its lambda keeps a
        // reference to the filter in d_.filters and a pointer to the box.
        if (!f.picker.isEmpty()) {
            auto* pick = new QPushButton(QStringLiteral("选择"), this);
            pick->setObjectName(f.pickerButton);
            pick->setAccessibleName(f.label + QStringLiteral("选择"));
            pick->setAutoDefault(false);
            connect(pick, &QPushButton::clicked, this, [this, &f, box] { pickInto(f, box); });
            parts << pick;
        }
        // The estimated width is 16 plus, for each part, the larger of its size hint and minimum
        // width, plus 6. Example: a 40 pixel label and a 120 pixel box count 16 + 46 + 126 = 188.
        int width = 16;
        for (QWidget* w : parts)
            width += w->sizeHint().expandedTo(w->minimumSize()).width() + 6;
        if (!follows(i) || !cell) {
            // A new row starts only when the current row already holds something and this cell
            // would pass the budget, so a cell wider than the budget still gets a row of its own
            // with no empty row before it. Example: at 800, a cell of 100 reaches 900, which is
            // over 880, so it starts a new row. A date that follows a date joins the previous cell
            // and never breaks the row, though its width still counts.
            if (rowList.isEmpty() || (rowWidth > 0 && rowWidth + width > kRowBudget)) {
                rowList << new QHBoxLayout;
                rows->addLayout(rowList.last());
                rowWidth = 0;
            }
            cell = new QHBoxLayout;
            rowList.last()->addLayout(cell);
            rowList.last()->addSpacing(10);
        }
        for (QWidget* w : parts)
            cell->addWidget(w);
        rowWidth += width;
        // boxes_ is keyed by filter key, and params reads each filter's value from it; for a radio
        // filter the entry is the row widget.
        boxes_.insert(f.key, box);
    }
    for (QHBoxLayout* r : rowList)
        r->addStretch();
    return rows;
}

// 查询, 打印, 导出数据 (the chart's two where there is one) and 退出, in a column right of the filter bar.
QVBoxLayout* ReportWindow::buttonColumn() {
    auto* buttons = new QHBoxLayout;
    // Auto-default is off on every button, so pressing Enter in a box of the dialog does not click
    // one of them.
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* find = button("findBitBtn", d_.runCaption);
    QPushButton* printButton = button("printBitBtn", QStringLiteral("打印"));
    QPushButton* exportButton = button("exportBitBtn", QStringLiteral("导出数据"));
    QPushButton* quit = button("quitBitBtn", QStringLiteral("退出"));
    for (QPushButton* b : {find, printButton, exportButton})
        buttons->addWidget(b);
    if (d_.chart.enabled()) {
        QPushButton* printChartButton = button("printChartBitBtn", QStringLiteral("打印图表"));
        QPushButton* saveChartButton = button("saveChartBitBtn", QStringLiteral("保存图表"));
        buttons->addWidget(printChartButton);
        buttons->addWidget(saveChartButton);
        connect(printChartButton, &QPushButton::clicked, this, [this] { printChart(); });
        connect(saveChartButton, &QPushButton::clicked, this, [this] { saveChart(); });
    }
    buttons->addWidget(quit);
    connect(find, &QPushButton::clicked, this, &ReportWindow::findBitBtnClick);
    // A report that runs by itself reruns on every date change, and its first run is queued.
    if (d_.runsByItself) {
        for (QWidget* box : std::as_const(boxes_))
            if (auto* date = qobject_cast<QDateEdit*>(box))
                connect(date, &QDateEdit::dateChanged, this, &ReportWindow::findBitBtnClick);
        // Because it is queued, the first run waits for the event loop, after the constructor has
        // made the grid, the foot and status_ that findBitBtnClick uses.
        QMetaObject::invokeMethod(this, &ReportWindow::findBitBtnClick, Qt::QueuedConnection);
    }
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportData(); });
    connect(quit, &QPushButton::clicked, this, &ReportWindow::reject);
    auto* side = new QVBoxLayout;
    side->addLayout(buttons);
    side->addStretch();
    return side;
}

// The grid, and the chart beside it where the description has one.
void ReportWindow::addGrid(QVBoxLayout* layout) {
    grid_ = makeGrid(QStringLiteral("DBGrid1"), d_.caption, d_.columns);
    model_ = qobject_cast<ResultModel*>(grid_->model());
    // With sorting enabled, a header click calls ResultModel::sort, which first reads every
    // remaining row.
    grid_->setSortingEnabled(true);
    grid_->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no indicator, since rows first come in the order the run gives them.
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    if (d_.chart.enabled()) {
        // The chart beside the grid: the bars, and the trend under them where the description has one.
        auto* split = new QSplitter(Qt::Horizontal, this);
        split->setObjectName(QStringLiteral("chartSplitter"));
        split->addWidget(grid_);
        auto* charts = new QWidget(split);
        auto* chartLayout = new QVBoxLayout(charts);
        chartLayout->setContentsMargins(0, 0, 0, 0);
        auto view = [this, charts, chartLayout](const char* name, const QString& accessible) {
            auto* v = new QChartView(charts);
            v->setObjectName(QString::fromLatin1(name));
            v->setAccessibleName(accessible);
            v->setRenderHint(QPainter::Antialiasing);
            v->setMinimumSize(280, 160);
            chartLayout->addWidget(v, 1);
            return v;
        };
        barView_ = view("barChartView", d_.chart.title);
        if (!d_.chart.trendTitle.isEmpty())
            trendView_ = view("trendChartView", d_.chart.trendTitle);
        split->addWidget(charts);
        // The grid takes three parts of the width and the charts two.
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        layout->addWidget(split, 1);
        // The charts are drawn once from the empty result, so both views hold a chart before the
        // first run.
        showChart();
    } else {
        layout->addWidget(grid_, 1);
    }
}

// The note under the grid, the status and progress of a run, and the totals.
void ReportWindow::addFoot(QVBoxLayout* layout) {
    if (!d_.note.isEmpty()) {
        auto* note = new QLabel(d_.note, this);
        note->setObjectName(QStringLiteral("noteLabel"));
        layout->addWidget(note);
    }
    auto* foot = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("tjLabel"));
    foot->addWidget(status_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // The range starts from the description's step count; during a run, the maximum follows the
    // steps that runStreamed reports.
    progress_->setRange(0, d_.steps);
    progress_->setMaximumWidth(200);
    progress_->setVisible(false);
    foot->addWidget(progress_);
    foot->addStretch();
    // totals_ gets one box per total, in the same order, and findBitBtnClick relies on that when
    // it indexes both lists with one counter.
    addTotals(foot, d_.totals, totals_);
    layout->addLayout(foot);
}

void ReportWindow::addLineGrid(QVBoxLayout* layout) {
    // The lines of the chosen row: clicking a row or moving through the list shows them.
    if (d_.lines) {
        QTableView* lines = makeGrid(QStringLiteral("DBGrid2"), d_.caption + QStringLiteral("明细"), d_.lineColumns);
        lineModel_ = qobject_cast<ResultModel*>(lines->model());
        layout->addWidget(lines, 1);
        // An invalid current index, as after a reset, asks showLines for row -1, which only clears
        // the lines.
        connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) { showLines(current.isValid() ? current.row() : -1); });
        auto* lineFoot = new QHBoxLayout;
        lineFoot->addStretch();
        addTotals(lineFoot, d_.lineTotals, lineTotals_);
        layout->addLayout(lineFoot);
    }
}

QTableView* ReportWindow::makeGrid(const QString& name, const QString& accessibleName, const QList<ResultColumn>& columns) {
    auto* grid = new QTableView(this);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    auto* model = new ResultModel(columns, this);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    // Widths are matched by key, because hidden columns shift the shown indexes away from the
    // positions in the column list.
    for (int i = 0; i < model->columnCount(); ++i)
        for (const ResultColumn& c : columns)
            if (c.key == model->key(i))
                grid->setColumnWidth(i, c.width);
    // The last column takes the spare width when it holds text; a figure stays beside its neighbours.
    const int last = model->columnCount() - 1;
    for (const ResultColumn& c : columns)
        if (last >= 0 && c.key == model->key(last))
            grid->horizontalHeader()->setStretchLastSection(!(c.alignment & Qt::AlignRight));
    return grid;
}

void ReportWindow::addTotals(QHBoxLayout* row, const QList<Total>& totals, QList<QLineEdit*>& boxes) {
    for (const Total& t : totals) {
        auto* e = new QLineEdit(this);
        e->setObjectName(t.objectName);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
        e->setAccessibleName(t.label);
        auto* l = new QLabel(t.label, this);
        l->setBuddy(e);
        row->addWidget(l);
        row->addWidget(e);
        boxes << e;
    }
}

void ReportWindow::showLines(int r) {
    if (!lineModel_)
        return;
    // The lines and line totals are cleared first, so an out-of-range row or a failed query leaves
    // them empty rather than showing the previous row's lines.
    lineModel_->setRows({});
    for (QLineEdit* e : lineTotals_)
        e->clear();
    if (r < 0 || r >= model_->rowCount())
        return;
    const QVariantMap row = model_->row(r);
    Result lines;
    // d_.lines receives the main connection and the chosen row's values as a map. When guarded
    // reports failure, the lines stay empty.
    if (!guarded([&] { lines.rows = d_.lines(Tdm1::instance().db(), row); }))
        return;
    lineModel_->setRows(lines.rows);
    // Each line total sums its column over the lines just read and formats that sum.
    for (int i = 0; i < d_.lineTotals.size(); ++i)
        lineTotals_[i]->setText(d_.lineTotals[i].format.apply(columnSum(lines, d_.lineTotals[i].column)));
}

void ReportWindow::pickInto(const Filter& f, QWidget* box) {
    const QStringList picked = pickCodes(f.picker, this);
    if (picked.isEmpty()) // a cancelled pick changes nothing
        return;
    // Only the first picked code is used. When pickedSql is set, the code is looked up and the box
    // shows the query's single value instead of the code.
    QString shown = picked.first();
    if (!f.pickedSql.isEmpty() &&
        !guarded([&] { shown = Tdm1::instance().db().scalar(f.pickedSql, {picked.first()}).toString(); }))
        return;
    if (auto* c = qobject_cast<QComboBox*>(box))
        c->setEditText(shown);
    else if (auto* e = qobject_cast<QLineEdit*>(box))
        e->setText(shown);
}

void ReportWindow::refillStores(QComboBox* box, const QStringList& fixed) {
    // Store names come from ck, with empty and null names left out, sorted by the expression
    // storedOrder gives.
    refillList(box, QStringLiteral("SELECT storename FROM ck WHERE storename IS NOT NULL AND storename <> '' ORDER BY %1")
                        .arg(Tdm1::instance().db().storedOrder()),
               fixed);
}

void ReportWindow::refillList(QComboBox* box, const QString& sql, const QStringList& fixed, const QVariantList& params,
                              bool keepText) {
    // The current text is taken before clearing so it can be chosen again in the new list.
    const QString current = box->currentText();
    QStringList items = fixed;
    try {
        QSqlQuery q = Tdm1::instance().db().exec(sql, params);
        while (q.next())
            items << q.value(0).toString();
    } catch (const DbError& e) {
        // A failing query only logs a warning, and the box still gets the fixed items.
        qWarning("%s", qUtf8Printable(e.text()));
    }
    // Signals are blocked, so emptying and refilling the box sends no index or text changes to the
    // code connected to it.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    // indexOf gives -1 when the old text is gone, which leaves no entry chosen.
    box->setCurrentIndex(items.indexOf(current));
    if (box->isEditable())
        box->setEditText(keepText || items.contains(current) ? current : QString());
}

Params ReportWindow::params() const {
    Params p;
    // Combo and line boxes give their text and date boxes their date. Radio rows are plain
    // widgets, so they are skipped here and filled below.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) {
        if (auto* c = qobject_cast<QComboBox*>(it.value()))
            p.insert(it.key(), c->currentText());
        else if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            p.insert(it.key(), e->text());
        else if (auto* e = qobject_cast<QDateEdit*>(it.value())) {
            e->interpretText(); // a date still being typed counts
            p.insert(it.key(), e->date());
        }
    }
    // A check box appears as its filter key plus On; for example, a check on the filter store
    // gives storeOn true.
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        p.insert(it.key() + QStringLiteral("On"), it.value()->isChecked());
    for (const Filter& f : d_.filters)
        if (f.kind == Filter::Kind::Radio) {
            QString v;
            // A radio filter's value is the checked button's text, or empty when none is checked.
            for (QRadioButton* b : boxes_.value(f.key)->findChildren<QRadioButton*>())
                if (b->isChecked())
                    v = b->text();
            p.insert(f.key, v);
        }
    return p;
}

// The rows are dropped in the body, so the model's statement ends before gridDb_, and the
// connection it runs on, are destroyed with the members.
ReportWindow::~ReportWindow() { dropRows(); }

void ReportWindow::dropRows() {
    if (model_->canFetchMore({}) && gridDb_ && gridDb_->isPostgres()) {
        // A list left partly read: the server stops it rather than send the rest for nothing, and the
        // connection goes too, so that a cancel arriving late cannot reach the next run's statement.
        pgcopy::cancel(*gridDb_);
        model_->clear();
        gridDb_.reset();
    }
    model_->clear(); // the rows' statement before the connection it runs on
}

// The grid's streamed query runs on a second connection, opened on first use with the main
// connection's parameters. Summaries, lines, export and print then use the main connection while
// the grid's query is still open.
Db& ReportWindow::gridDb() {
    if (!gridDb_)
        gridDb_ = std::make_unique<Db>(Tdm1::instance().db().params());
    return *gridDb_;
}

void ReportWindow::clearResult() {
    // result_ feeds the chart, export and print, so it is emptied along with the grid before each
    // run.
    result_ = {};
    rowCount_ = 0;
    dropRows();
    showLines(-1);
    for (QLineEdit* e : totals_)
        e->clear();
    status_->clear();
    showChart();
}

void ReportWindow::applyShape(const Params& p) {
    if (d_.shapedBy.isEmpty())
        return;
    // Only a report with shapedBy changes its columns by params. The widths are matched by key
    // again, since the shown set may differ.
    const ReportDescription shaped = shapedFor(d_, p);
    model_->setColumns(shaped.columns);
    for (int i = 0; i < model_->columnCount(); ++i)
        for (const ResultColumn& c : shaped.columns)
            if (c.key == model_->key(i))
                grid_->setColumnWidth(i, c.width);
}

ChartData ReportWindow::chart() const { return chartData(d_, result_); }

void ReportWindow::showChart() {
    if (!barView_)
        return;
    const ChartData c = chart();
    // QChartView releases ownership of the chart it replaces, so the old one is deleted here. A
    // null chart from a maker is replaced by an empty QChart, so the view always holds one.
    auto replace = [](QChartView* v, QChart* next) {
        QChart* old = v->chart();
        v->setChart(next ? next : new QChart);
        delete old;
    };
    replace(barView_, makeBarChart(c));
    if (trendView_)
        replace(trendView_, makeTrendChart(c));
}

void ReportWindow::saveChart(const QString& given) {
    if (!hasRows()) {
        messages().inform(texts::kNothingToPrint);
        return;
    }
    // A given path saves without asking; otherwise a file dialog asks, and a cancelled dialog
    // gives an empty path, so nothing is saved.
    const QString path = given.isEmpty() ? ui::service().saveFileName(QStringLiteral("保存图表"), QStringLiteral("PNG (*.png)"),
                                                                       d_.caption + QStringLiteral(".png"))
                                         : given;
    if (path.isEmpty())
        return;
    guarded([&] { saveChartPng(chart(), path); });
}

void ReportWindow::printChart(const QString& pdfPath) {
    if (!hasRows()) {
        messages().inform(texts::kNothingToPrint);
        return;
    }
    const ChartData c = chart();
    // A PDF path prints straight to that file at high resolution, with no dialog.
    if (!pdfPath.isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        reports::printChart(c, printer);
        return;
    }
    QPrintPreviewDialog dialog(this);
    dialog.setWindowTitle(d_.caption);
    // c is captured by reference, which holds because exec blocks until the preview closes.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&c](QPrinter* printer) { reports::printChart(c, *printer); });
    dialog.exec();
}

void ReportWindow::findBitBtnClick() {
    // Each run begins from an empty grid, totals and chart, even when refusals then stop it.
    clearResult();
    const Params p = params();
    // The columns are shaped from the params before the refusal check, so a refused run still
    // shows the columns it would have had.
    applyShape(p);
    if (const QStringList no = refusals(d_, p); !no.isEmpty()) {
        for (const QString& t : no)
            messages().inform(t);
        return;
    }
    status_->setText(d_.busyMessage);
    progress_->setValue(0);
    progress_->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Events are processed without user input, so the status and progress repaint while clicks and
    // keys wait.
    qApp->processEvents(QEventLoop::ExcludeUserInputEvents);
    Result r;
    Summary summary;
    QStringList totalled;
    // totalled lists the totals' columns in the same order, so summary.sums[i] belongs to
    // d_.totals[i].
    for (const Total& t : d_.totals)
        totalled << t.column;
    const bool done = guarded([&] {
        Db& db = Tdm1::instance().db();
        // runStreamed reports each step together with the number of steps, and the bar's maximum
        // follows that number.
        r = runStreamed(db, d_, p, nullptr, [this](int step, int steps) {
            progress_->setMaximum(steps);
            progress_->setValue(step);
            qApp->processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // The trend is fetched only when the window shows a chart.
        if (barView_)
            addTrend(db, d_, r);
        // A long list is counted and totalled by the database; the grid reads its rows as it scrolls.
        summary = summarize(db, r, totalled);
        // A null source means every row is already in r.rows. Otherwise the grid opens the source
        // query on gridDb and reads it page by page.
        if (r.source.isNull())
            model_->setRows(r.rows);
        else
            model_->setQuery(gridDb().stream(r.source.sql(), r.source.params));
    });
    // The cursor and progress bar are restored whether the run succeeded or failed; a failed run
    // leaves the cleared result behind.
    QApplication::restoreOverrideCursor();
    progress_->setVisible(false);
    if (!done) {
        status_->clear();
        return;
    }
    result_ = std::move(r);
    rowCount_ = summary.rows;
    // New rows arrive unsorted, so the sort indicator is cleared.
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    if (lineModel_ && hasRows())
        grid_->setCurrentIndex(model_->index(0, 0)); // the first document's lines
    // When the run is empty and blankTotalsWhenEmpty is set, the totals stay blank rather than
    // showing sums over no rows.
    if (hasRows() || !d_.blankTotalsWhenEmpty)
        for (int i = 0; i < d_.totals.size(); ++i)
            totals_[i]->setText(d_.totals[i].format.apply(summary.sums[i]));
    showChart();
    status_->setText(d_.doneMessage);
    for (const QString& w : result_.warnings)
        messages().inform(w);
    const bool empty = !hasRows();
    if (empty && !d_.emptyMessage.isEmpty())
        messages().inform(d_.emptyMessage);
}

void ReportWindow::exportData(const QString& given) {
    // With no rows, export returns without a message.
    if (!hasRows())
        return;
    const QString path = given.isEmpty() ? ui::service().saveFileName(QStringLiteral("导出数据"), QStringLiteral("csv file (*.csv)"),
                                                                       d_.caption + QStringLiteral(".csv"))
                                         : given;
    if (path.isEmpty())
        return;
    // The confirmation appears only when the guarded export succeeds.
    if (guarded([&] { exportCsv(Tdm1::instance().db(), d_, result_, path); }))
        messages().inform(texts::kExported);
}

void ReportWindow::print(const QString& pdfPath) {
    if (!hasRows()) {
        messages().inform(texts::kNothingToPrint);
        return;
    }
    guarded([&] {
        Db& db = Tdm1::instance().db();
        // The printed list takes every row of the run at once.
        Result held = result_;
        hold(db, held);
        const printing::Report report = printReport(db, d_, held);
        const printing::RowList rows = printRows(d_, held);
        if (pdfPath.isEmpty())
            printing::preview(report, rows, this);
        else
            printing::printToPdf(report, rows, pdfPath);
    });
}

void registerWindows() {
    // All reports are registered before their words are listed.
    registerAllReports();
    for (const QString& word : reportWords()) {
        const ReportDescription* d = reportByWord(word);
        // Each window class maps to a factory that builds a ReportWindow from the description
        // found for its word.
        registerWindow(d->windowClass, [d](QWidget* parent) -> QDialog* { return new ReportWindow(*d, parent); });
    }
}

} // namespace kolva::reports
