/*
 * Builds the windows that edit goods categories and books. TwzdmlForm lists categories in a
 * sortable grid above its edit boxes, while GoodsRecordForm and TWzdm_cxform both put a GoodsBoxes
 * panel to work, one to walk and add books and one to edit the books a search finds. Each window
 * reads the operator's entry right, turns buttons and boxes on or off from it, and routes every
 * database call through a service inside guarded, so a failure ends that one action. A save
 * returns a list of failures, which is shown while the boxes are kept; success reloads on the
 * saved code. The add-only book window instead writes the new code through handoff and closes.
 */
#include "goodsforms.h"
#include "db.h"
#include "errors.h"
#include "gridsort.h"
#include "handoff.h"
#include "messages.h"
#include "messageservice.h"
#include "pinyin.h"
#include "preview.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace kolva::masterdata {

namespace {

// The items have no parent here; appendRow in loadCodes passes them to the model, which owns them
// from then on.
QList<QStandardItem*> itemsOf(const QStringList& values) {
    QList<QStandardItem*> items;
    for (const QString& v : values)
        items << new QStandardItem(v);
    return items;
}

} // namespace

// ===== 商品类别

TwzdmlForm::TwzdmlForm(QWidget* parent) : RecordWindow(parent) {
    setObjectName(QStringLiteral("wzdmlForm"));
    setWindowTitle(QStringLiteral("商品类别"));
    resize(860, 560);
    auto* v = new QVBoxLayout(this);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    // Each row holds label, box and optional star in columns col, col+1 and col+2, so code and
    // name fill columns 0–2 and 3–5. The lambda captures g by reference and is used only while the
    // constructor runs.
    auto edit = [&](const QString& name, const QString& label, int row, int col, bool star) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        g->addWidget(new QLabel(label, this), row, col, Qt::AlignRight);
        g->addWidget(e, row, col + 1);
        if (star) g->addWidget(hintLabel(QStringLiteral("*"), this), row, col + 2);
        return e;
    };
    code_ = edit(QStringLiteral("codeEdit"), QStringLiteral("代码"), 0, 0, true);
    name_ = edit(QStringLiteral("nameEdit"), QStringLiteral("名称"), 0, 3, true);
    short_ = edit(QStringLiteral("shortEdit"), QStringLiteral("简称"), 1, 0, true);
    // The choice list comes from a lambda rather than a fixed list, so it is read from the data
    // database through choiceList.
    unit_ = new ChoiceBox(
        QStringLiteral("unitBox"),
        [] { return choiceList(dataDb(), QStringLiteral("units"), QStringLiteral("units")); }, this);
    g->addWidget(new QLabel(QStringLiteral("单位"), this), 1, 3, Qt::AlignRight);
    g->addWidget(unit_, 1, 4);
    remark_ = new QLineEdit(this);
    remark_->setObjectName(QStringLiteral("remarksEdit"));
    g->addWidget(new QLabel(QStringLiteral("备注"), this), 2, 0, Qt::AlignRight);
    // The remark box spans columns 1–4, running under both box columns of the rows above.
    g->addWidget(remark_, 2, 1, 1, 4);
    // Columns 1 and 4 hold the boxes; only they stretch, so labels and stars keep their width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);
    v->addLayout(g);
    v->addWidget(hintLabel(
        QStringLiteral("注：可以用enter 键移动光标  每次修改数据时，必须存盘，* 表示该项必须填写   "), this));

    // The five columns follow the order itemsOf gets in loadCodes. Column 0 is the code, which
    // gridCodes and the row mapping in showCurrent read.
    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("简称"),
                                       QStringLiteral("计量单位"), QStringLiteral("备注")});
    grid_ = makeGrid(this, model_);
    v->addWidget(grid_, 1);
    // The cursor walks the categories in the order the grid shows them: its index is a grid row.
    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { navigate(cursor_.go(i.row())); });
    connect(grid_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] {
        // The grid is sorted by now: the category shown keeps its place in the walk.
        const int at = shownRow_ >= 0 ? viewIndex(grid_, model_->index(shownRow_, 0)).row() : 0;
        // The walk is rebuilt from the codes in the new shown order. For example, a category at
        // model row 2 that sorts to view row 0 gives at = 0, so the cursor still points at it.
        cursor_.reset(gridCodes(), at);
        // While adding, the boxes show a blank category, so no grid row is selected.
        if (!adding_ && shownRow_ >= 0) grid_->selectRow(at);
        updateLabels();
    });
    progress_ = makeProgress(this);
    v->addWidget(progress_);

    auto* row = new QHBoxLayout;
    addNavigation(row, true);
    row->addStretch();
    add_ = addButton(row, this, QStringLiteral("addBitBtn"), QStringLiteral("增加"));
    connect(add_, &QPushButton::clicked, this, &TwzdmlForm::addBitBtnClick);
    ok_ = addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    connect(ok_, &QPushButton::clicked, this, &TwzdmlForm::okBitBtnClick);
    delete_ = addButton(row, this, QStringLiteral("deleteBitBtn"), QStringLiteral("删除"));
    connect(delete_, &QPushButton::clicked, this, [this] {
        deleteShown([](const QString& code) { return CategoryService(dataDb()).remove(code); },
                    QStringLiteral("该代码已经在商品资料里使用过，不能删除"));
    });
    v->addLayout(row);
    auto* row2 = new QHBoxLayout;
    row2->addStretch();
    connect(addButton(row2, this, QStringLiteral("out_dataBitBtn"), QStringLiteral("导出数据")),
            &QPushButton::clicked, this,
            [this] { exportChosen([](const QString& path) { CategoryService(dataDb()).exportCsv(path); }); });
    import_ = addButton(row2, this, QStringLiteral("in_dataBitBtn"), QStringLiteral("导入数据"));
    // The lambda passes the progress callback to the import and returns its ImportResult to
    // importChosen.
    connect(import_, &QPushButton::clicked, this, [this] {
        importChosen([](const QString& path, const ImportProgress& p) {
            return CategoryService(dataDb()).importCsv(path, p);
        });
    });
    connect(addButton(row2, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")),
            &QPushButton::clicked, this, &QDialog::accept);
    v->addLayout(row2);

    // Only the free-text boxes switch the input method on focus.
    imeOnFocus(name_);
    imeOnFocus(remark_);
    // Enter walks code, name, short, unit, remark and then lands on save, as the hint label tells
    // the operator.
    enterMovesFocus(code_, name_);
    enterMovesFocus(name_, short_);
    enterMovesFocus(short_, unit_);
    enterMovesFocus(unit_, remark_);
    enterMovesFocus(remark_, ok_);
    // Each keystroke in the code box checks again whether the code is stored, so save and the
    // read-only state follow what is typed.
    connect(code_, &QLineEdit::textChanged, this, &TwzdmlForm::codeEditChange);

    // This runs last because it uses add_, import_ and, through addBitBtnClick, the boxes, all of
    // which must exist first.
    FormActivate();
}

void TwzdmlForm::FormActivate() {
    entry_ = Rights::of(dataDb(), QStringLiteral("wzdml")).entry;
    add_->setEnabled(entry_);
    import_->setEnabled(entry_);
    // adding_ is cleared before reload, so showCurrent shows a stored category and not a blank
    // one.
    adding_ = false;
    reload({}, 0);
    if (!cursor_.valid()) addBitBtnClick(); // an empty list opens ready for the first category
}

// rows_ and the model are rebuilt in the same order, so model row n is rows_[n]; showCurrent
// depends on that. The codes returned come in shown order, which can differ from rows_ once the
// grid is sorted.
QStringList TwzdmlForm::loadCodes() {
    rows_ = CategoryService(dataDb()).list();
    model_->removeRows(0, model_->rowCount());
    for (const Category& c : std::as_const(rows_))
        model_->appendRow(itemsOf({c.code, c.name, c.shortCode, c.unit, c.remark}));
    fitColumns(grid_);
    return gridCodes();
}

// This reads through the view's model rather than model_, so the codes follow the shown order,
// matching cursor indices that are grid rows.
QStringList TwzdmlForm::gridCodes() const {
    QStringList codes;
    for (int r = 0; r < grid_->model()->rowCount(); ++r)
        codes << grid_->model()->index(r, 0).data().toString();
    return codes;
}

void TwzdmlForm::showCurrent() {
    // The cursor index is a view row; sourceRow maps it to the model row, which is also the index
    // into rows_.
    const int at = cursor_.valid() ? sourceRow(grid_, grid_->model()->index(cursor_.index(), 0)) : -1;
    const bool shown = !adding_ && at >= 0 && at < rows_.size();
    const Category c = shown ? rows_.at(at) : Category{};
    shownRow_ = shown ? at : -1;
    // storedCode_ is empty while adding and otherwise holds the shown category's code.
    storedCode_ = c.code;
    code_->setText(c.code);
    name_->setText(c.name);
    short_->setText(c.shortCode);
    unit_->setEditText(c.unit);
    remark_->setText(c.remark);
    if (shown)
        grid_->selectRow(cursor_.index());
    else
        grid_->clearSelection();
    delete_->setEnabled(shown && entry_);
    // setText fires textChanged only when the text changes, so writability is worked out again
    // here even when the code stayed the same.
    codeEditChange();
}

// The code box ignores on: it can be edited only while adding with the entry right. The other
// boxes follow on.
void TwzdmlForm::setBoxesReadOnly(bool on) {
    code_->setReadOnly(!adding_ || !entry_); // typed on while adding, even over a stored code
    for (QLineEdit* e : {name_, short_, remark_})
        e->setReadOnly(on);
    unit_->setReadOnly(on);
}

// The lookup runs only with the entry right. If it fails inside guarded, stored stays false. An
// empty code counts as not stored, so a blank new form stays writable. Example: while adding,
// typing a code that is already stored sets stored, which turns save off and locks the other
// boxes, but the code box stays editable so the code can be changed.
void TwzdmlForm::codeEditChange() {
    bool stored = false;
    if (entry_) {
        const QString code = code_->text();
        guarded([&] { stored = !code.isEmpty() && CategoryService(dataDb()).exists(code); });
    }
    const bool writable = entry_ && !stored;
    ok_->setEnabled(writable);
    setBoxesReadOnly(!writable);
}

void TwzdmlForm::addBitBtnClick() {
    // adding_ is set before showCurrent so that it shows an empty Category, clears the selection
    // and turns delete off.
    adding_ = true;
    showCurrent();
    code_->setFocus();
}

void TwzdmlForm::okBitBtnClick() {
    const Category c{code_->text(), name_->text(), short_->text(), unit_->currentText(), remark_->text()};
    QList<Failure> failures;
    // A false return means guarded already handled a failure; the boxes are left as typed.
    if (!guarded([&] { failures = CategoryService(dataDb()).save(c); })) return;
    if (!failures.isEmpty()) {
        showFailures(failures);
        return;
    }
    adding_ = false;
    // Reloading on the saved code puts the cursor on the new or changed category.
    reload(c.code, 0);
}

// ===== book boxes

GoodsBoxes::GoodsBoxes(Mode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(8);
    // The label goes in col and the box in col+1, spanning span columns. Example: the name at (1,
    // 0) with span 3 covers columns 1–3, leaving column 5 for the short box placed at 4.
    auto place = [&](QWidget* box, const QString& label, int row, int col, int span = 1) {
        g->addWidget(new QLabel(label, this), row, col, Qt::AlignRight);
        g->addWidget(box, row, col + 1, 1, span);
    };
    // The box is filed in edits_ under its record column name. record(), showRecord() and edit()
    // look boxes up by that key.
    auto edit = [&](const QString& column, const QString& box, const QString& label, int row, int col,
                    int span = 1) {
        QLineEdit* e = newEdit(column, box);
        place(e, label, row, col, span);
        return e;
    };
    edit(QStringLiteral("code"), QStringLiteral("wzdmEdit"), QStringLiteral("图书代码"), 0, 0);
    category_ = new ChoiceBox(
        QStringLiteral("wzdmlBox"), [] { return CategoryService(dataDb()).names(); }, this);
    place(category_, QStringLiteral("图书类别"), 0, 2);
    units_ = new ChoiceBox(
        QStringLiteral("unitsBox"),
        [] { return choiceList(dataDb(), QStringLiteral("units"), QStringLiteral("units")); }, this);
    place(units_, QStringLiteral("计量单位"), 0, 4);
    edit(QStringLiteral("name"), QStringLiteral("wzmcEdit"), QStringLiteral("图书名称"), 1, 0, 3);
    edit(QStringLiteral("short"), QStringLiteral("shortEdit"), QStringLiteral("简称"), 1, 4);
    edit(QStringLiteral("auther"), QStringLiteral("autherEdit"), QStringLiteral("作者"), 2, 0);
    edit(QStringLiteral("area"), QStringLiteral("addressEdit"), QStringLiteral("版别"), 2, 2, 3);
    edit(QStringLiteral("shape"), QStringLiteral("shapeEdit"), QStringLiteral("开本/尺寸"), 3, 0);
    edit(QStringLiteral("txm_code"), QStringLiteral("txm_codeedit"), QStringLiteral("条形码"), 3, 2);
    edit(QStringLiteral("num1"), QStringLiteral("num1Edit"), QStringLiteral("包型"), 3, 4);
    edit(QStringLiteral("all_price"), QStringLiteral("all_priceEdit"), QStringLiteral("定价"), 4, 0);
    edit(QStringLiteral("ck_inprice"), QStringLiteral("priceEdit"), QStringLiteral("参考进价"), 4, 2);
    edit(QStringLiteral("ck_show"), QStringLiteral("showEdit"), QStringLiteral("参考售价"), 4, 4);
    edit(QStringLiteral("rate_in"), QStringLiteral("rate_inEdit"), QStringLiteral("进货折扣"), 5, 0);
    edit(QStringLiteral("rate_show"), QStringLiteral("rate_showEdit"), QStringLiteral("销售折扣"), 5, 2);
    edit(QStringLiteral("alarm_point"), QStringLiteral("alarm_pointEdit"), QStringLiteral("库存告警点"), 5,
         4);
    edit(QStringLiteral("information"), QStringLiteral("informationEdit"), QStringLiteral("供货信息"), 6, 0,
         5);
    edit(QStringLiteral("comment"), QStringLiteral("commentEdit"), QStringLiteral("用户注解"), 7, 0, 5);
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    // The number boxes are right-aligned. Every key listed here was added by edit above.
    for (const char* c :
         {"all_price", "ck_inprice", "ck_show", "rate_in", "rate_show", "alarm_point", "num1"})
        edits_.value(QString::fromLatin1(c))->setAlignment(Qt::AlignRight);
    v->addLayout(g);

    auto* radios = new QHBoxLayout;
    // Only Edit mode has the code-prefix radios. In Search mode byShort_ and byName_ stay null,
    // and categoryChosen returns before it reads byShort_.
    if (mode_ == Mode::Edit) {
        auto* codeGroup = new QGroupBox(QStringLiteral("图书代码"), this);
        auto* cl = new QHBoxLayout(codeGroup);
        byShort_ = new QRadioButton(QStringLiteral("代码按类别简称"), codeGroup);
        byShort_->setObjectName(QStringLiteral("wzdml_shortRadioButton"));
        byName_ = new QRadioButton(QStringLiteral("代码按类别名称"), codeGroup);
        byName_->setObjectName(QStringLiteral("wzdml_nameRadioButton"));
        byName_->setChecked(true);
        cl->addWidget(byShort_);
        cl->addWidget(byName_);
        radios->addWidget(codeGroup);
    } else {
        byShort_ = byName_ = nullptr;
    }
    auto* priceGroup = new QGroupBox(QStringLiteral("价格与折扣"), this);
    auto* pl = new QHBoxLayout(priceGroup);
    rateToPrice_ = new QRadioButton(QStringLiteral("折扣算进价"), priceGroup);
    rateToPrice_->setObjectName(QStringLiteral("rate_priceRadioButton"));
    priceToRate_ = new QRadioButton(QStringLiteral("进价算折扣"), priceGroup);
    priceToRate_->setObjectName(QStringLiteral("price_rateRadioButton"));
    // Which radio is checked is passed to linkPrices as the direction for working out price and
    // discount.
    priceToRate_->setChecked(true);
    pl->addWidget(rateToPrice_);
    pl->addWidget(priceToRate_);
    radios->addWidget(priceGroup);
    radios->addStretch();
    v->addLayout(radios);

    for (const char* c : {"name", "short", "area", "information", "comment"})
        imeOnFocus(edits_.value(QString::fromLatin1(c)));
    imeOnFocus(units_);
    // Enter moves on from every box except the comment box. That box is lastBox, whose Enter
    // GoodsRecordForm sends to save.
    for (QLineEdit* e : std::as_const(edits_))
        if (e != edits_.value(QStringLiteral("comment"))) enterMovesFocus(e);
    enterMovesFocus(category_);
    enterMovesFocus(units_);

    connect(category_, &ChoiceBox::chosen, this, &GoodsBoxes::categoryChosen);
    // Only in Edit mode does typing a name refill the short code. The loading_ test keeps a stored
    // record's short code while showRecord fills the boxes.
    if (mode_ == Mode::Edit) {
        connect(edits_.value(QStringLiteral("name")), &QLineEdit::textChanged, this,
                [this](const QString& t) {
                    if (!loading_)
                        edits_.value(QStringLiteral("short"))->setText(TpinyinForm::MakeSpellCode(t, 0));
                });
    }
    // Each price or discount box is paired with the PriceChange that tells linkPrices which value
    // moved.
    const QList<std::pair<const char*, PriceChange>> links{{"all_price", PriceChange::List},
                                                           {"ck_inprice", PriceChange::Purchase},
                                                           {"ck_show", PriceChange::Sale},
                                                           {"rate_in", PriceChange::RateIn},
                                                           {"rate_show", PriceChange::RateShow}};
    for (const auto& [column, which] : links)
        connect(edits_.value(QString::fromLatin1(column)), &QLineEdit::textChanged, this,
                [this, which = which] { priceChanged(which); });
}

// Using a column a second time replaces the earlier box under that key.
QLineEdit* GoodsBoxes::newEdit(const QString& column, const QString& box) {
    auto* e = new QLineEdit(this);
    e->setObjectName(box);
    edits_.insert(column, e);
    return e;
}

QWidget* GoodsBoxes::lastBox() const {
    return edits_.value(QStringLiteral("comment"));
}

// There is one entry per edit box, keyed by column, plus type from the category box and units from
// the units box, all taken as typed.
Record GoodsBoxes::record() const {
    Record r;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        r.insert(it.key(), it.value()->text());
    r.insert(QStringLiteral("type"), category_->currentText());
    r.insert(QStringLiteral("units"), units_->currentText());
    return r;
}

void GoodsBoxes::showRecord(const Record& r) {
    // loading_ stays set while the boxes are filled, so neither the name-to-short link nor
    // priceChanged reacts to these setText calls.
    loading_ = true;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        it.value()->setText(r.value(it.key()));
    category_->setEditText(r.value(QStringLiteral("type")));
    units_->setEditText(r.value(QStringLiteral("units")));
    loading_ = false;
}

void GoodsBoxes::showDefaults() {
    showRecord(GoodsService::defaults());
    setAllWritable(true);
}

// Starts from all writable so no lock from a previous record remains. A stored book, one with a
// non-empty code, keeps its code and name fixed. Size and barcode are locked once they hold a
// value, so they can be filled in later but not changed.
void GoodsBoxes::lockStored() {
    setAllWritable(true);
    if (!edit(QStringLiteral("code"))->text().isEmpty()) {
        edit(QStringLiteral("code"))->setReadOnly(true);
        edit(QStringLiteral("name"))->setReadOnly(true);
    }
    for (const char* c : {"shape", "txm_code"})
        edit(QString::fromLatin1(c))->setReadOnly(!edit(QString::fromLatin1(c))->text().isEmpty());
}

void GoodsBoxes::setAllWritable(bool on) {
    for (QLineEdit* e : std::as_const(edits_))
        e->setReadOnly(!on);
    category_->setReadOnly(!on);
    units_->setReadOnly(!on);
}

void GoodsBoxes::clearColumn(const QString& column) {
    // A column with no box gives a null pointer and is ignored.
    if (QLineEdit* e = edits_.value(column)) e->clear();
}

void GoodsBoxes::categoryChosen(const QString& name) {
    // Nothing happens for an empty choice or while the box is read-only.
    if (name.isEmpty() || category_->isReadOnly()) return;
    if (mode_ == Mode::Search) {
        // In Search mode only the units follow: they come from the first category whose name
        // contains the chosen text.
        guarded([&] {
            for (const Category& c : CategoryService(dataDb()).list())
                if (c.name.contains(name)) {
                    units_->setEditText(c.unit);
                    break;
                }
        });
        return;
    }
    std::optional<Category> c;
    if (!guarded([&] { c = CategoryService(dataDb()).byName(name); })) return;
    // If no category has that name, the operator is told and the category window opens modally; no
    // code is proposed.
    if (!c) {
        messages().inform(QStringLiteral("请先在在商品类别菜单里中，该类别中输入简称"));
        TwzdmlForm categories(this);
        categories.exec();
        return;
    }
    // The units are filled only when empty, so a unit already typed is kept.
    if (units_->currentText().isEmpty()) units_->setEditText(c->unit);
    if (!adding_) return;
    // A code is proposed only while adding. Example: with byShort_ checked and a category short
    // code "WX", proposeCode("WX") gives the text put into the code box.
    const QString prefix = byShort_->isChecked() ? c->shortCode : c->name;
    QString code;
    if (guarded([&] { code = GoodsService(dataDb()).proposeCode(prefix); }))
        edit(QStringLiteral("code"))->setText(code);
}

void GoodsBoxes::priceChanged(PriceChange which) {
    // Writes made below fire textChanged again; loading_ stops that from recursing.
    if (loading_) return;
    const PriceBoxes before{edit(QStringLiteral("all_price"))->text(),
                            edit(QStringLiteral("ck_inprice"))->text(),
                            edit(QStringLiteral("ck_show"))->text(), edit(QStringLiteral("rate_in"))->text(),
                            edit(QStringLiteral("rate_show"))->text()};
    const PriceBoxes after = linkPrices(before, which, rateToPrice_->isChecked());
    loading_ = true;
    auto put = [&](const char* column, const QString& text) {
        QLineEdit* e = edit(QString::fromLatin1(column));
        // Only boxes whose text differs are written, so a box whose value linkPrices keeps is not
        // reset.
        if (e->text() != text) e->setText(text);
    };
    put("all_price", after.list);
    put("ck_inprice", after.purchase);
    put("ck_show", after.sale);
    put("rate_in", after.rateIn);
    put("rate_show", after.rateShow);
    loading_ = false;
}

// ===== 图书资料

GoodsRecordForm::GoodsRecordForm(bool addOnly, QWidget* parent) : RecordWindow(parent), addOnly_(addOnly) {
    // The add-only window has no count labels, navigation, delete, print, find, export, import or
    // help. Its refresh, cancel and quit sit on the first row. Code checks delete_ and import_ for
    // null before using them.
    setObjectName(addOnly ? QStringLiteral("Wzdm_addform") : QStringLiteral("Wzdmform"));
    setWindowTitle(QStringLiteral("图书资料"));
    resize(860, addOnly ? 440 : 480);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 12);
    boxes_ = new GoodsBoxes(GoodsBoxes::Mode::Edit, this);
    v->addWidget(boxes_);

    if (!addOnly_) addCountLabels(v);
    v->addStretch();
    progress_ = makeProgress(this);
    v->addWidget(progress_);

    auto* row = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    if (!addOnly_) addNavigation(row, false);
    row->addStretch();
    add_ = addButton(row, this, QStringLiteral("addBitBtn"), QStringLiteral("增加"));
    connect(add_, &QPushButton::clicked, this, &GoodsRecordForm::addBitBtnClick);
    ok_ = addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    connect(ok_, &QPushButton::clicked, this, &GoodsRecordForm::okBitBtnClick);
    if (!addOnly_) {
        delete_ = addButton(row, this, QStringLiteral("deleteBitBtn"), QStringLiteral("删除"));
        connect(delete_, &QPushButton::clicked, this, [this] {
            deleteShown([](const QString& code) { return GoodsService(dataDb()).remove(code); },
                        QStringLiteral("该代码已经使用过，不能删除"));
        });
        connect(addButton(row, this, QStringLiteral("printBitBtn"), QStringLiteral("打印")),
                &QPushButton::clicked, this, &GoodsRecordForm::printBitBtnClick);
    }
    // Refresh runs FormActivate again, which re-reads the rights and reloads.
    connect(addButton(addOnly_ ? row : row2, this, QStringLiteral("refreshBitBtn"), QStringLiteral("刷新")),
            &QPushButton::clicked, this, &GoodsRecordForm::FormActivate);
    if (!addOnly_) {
        connect(addButton(row2, this, QStringLiteral("findBitBtn"), QStringLiteral("查找")),
                &QPushButton::clicked, this, &GoodsRecordForm::findBitBtnClick);
        connect(addButton(row2, this, QStringLiteral("out_dataBitBtn"), QStringLiteral("导出数据")),
                &QPushButton::clicked, this, [this] {
                    exportChosen([](const QString& path) { GoodsService(dataDb()).exportCsv(path); },
                                 QStringLiteral("数据导出完毕"));
                });
        import_ = addButton(row2, this, QStringLiteral("in_dataBitBtn"), QStringLiteral("导入数据"));
        connect(import_, &QPushButton::clicked, this, [this] {
            importChosen([](const QString& path,
                            const ImportProgress& p) { return GoodsService(dataDb()).importCsv(path, p); },
                         QStringLiteral("数据导入完毕"));
        });
        connect(addButton(row2, this, QStringLiteral("helpBitBtn"), QStringLiteral("帮助")),
                &QPushButton::clicked, this, [this] { openHelp(this); });
        row2->addStretch();
    }
    QBoxLayout* closing = addOnly_ ? row : row2;
    connect(addButton(closing, this, QStringLiteral("cancelBitBtn"), QStringLiteral("取消")),
            &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton(closing, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")),
            &QPushButton::clicked, this, &GoodsRecordForm::quitBitBtnClick);
    v->addLayout(row);
    if (!addOnly_) v->addLayout(row2);
    // Enter in the comment box, the last in the chain, goes to save.
    enterMovesFocus(boxes_->lastBox(), ok_);

    FormActivate();
}

void GoodsRecordForm::FormActivate() {
    entry_ = Rights::of(dataDb(), QStringLiteral("wzdm")).entry;
    add_->setEnabled(entry_);
    ok_->setEnabled(entry_);
    if (import_) import_->setEnabled(entry_);
    adding_ = false;
    // The add-only window always opens ready for a new book.
    if (addOnly_) {
        addBitBtnClick();
        return;
    }
    // countTitle_ holds the first title only while this reload runs; afterwards it holds the book
    // title.
    countTitle_ = QStringLiteral("产品目录总数：");
    reload({}, 0);
    countTitle_ = QStringLiteral("图书总数：");
}

QStringList GoodsRecordForm::loadCodes() {
    return GoodsService(dataDb()).listCodes();
}

void GoodsRecordForm::showCurrent() {
    // storedCode_ is cleared first, so if nothing loads the form counts as a new book.
    storedCode_.clear();
    boxes_->setAdding(adding_);
    std::optional<Record> r;
    // A record is loaded only when not adding and the cursor is valid. A failed load leaves r
    // empty, so defaults are shown and delete is turned off.
    if (!adding_ && cursor_.valid()) guarded([&] { r = GoodsService(dataDb()).load(cursor_.code()); });
    if (!r) {
        boxes_->showDefaults();
        if (delete_) delete_->setEnabled(false);
        return;
    }
    storedCode_ = cursor_.code();
    boxes_->showRecord(*r);
    boxes_->lockStored();
    // used starts true, so if the check fails delete stays off.
    bool used = true;
    guarded([&] { used = GoodsService(dataDb()).isUsed(storedCode_); });
    if (delete_) delete_->setEnabled(entry_ && !used);
}

Record GoodsRecordForm::boxValues() const { return boxes_->record(); }

void GoodsRecordForm::addBitBtnClick() {
    adding_ = true;
    showCurrent();
    remember();
    updateLabels();
    boxes_->edit(QStringLiteral("code"))->setFocus();
}

bool GoodsRecordForm::okBitBtnClick() {
    // quitBitBtnClick calls this directly, so the enabled state is checked here as well as on the
    // button.
    if (!ok_->isEnabled()) return false;
    if (!messages().confirm(QStringLiteral("确定存盘么?"), QStringLiteral("操作提示"))) return false;
    const Record r = boxes_->record();
    QList<Failure> failures;
    // isNew() and storedCode_ tell save whether to insert or to update the stored code.
    if (!guarded([&] { failures = GoodsService(dataDb()).save(r, isNew(), storedCode_); })) return false;
    if (!failures.isEmpty()) {
        // The record stays as it was: a new book is still new, so the next save inserts it.
        showFailures(failures);
        // A failure may name a column whose box is then emptied for retyping.
        for (const Failure& f : failures)
            if (!f.clearColumn.isEmpty()) boxes_->clearColumn(f.clearColumn);
        return false;
    }
    const QString code = r.value(QStringLiteral("code"));
    adding_ = false;
    if (addOnly_) {
        // The add-only window closes with accept only once the code has been written through
        // handoff.
        if (guarded([&] { handoff::writeLine(QString::fromLatin1(handoff::kCode), code); })) accept();
        return true;
    }
    reload(code, 0);
    return true;
}

void GoodsRecordForm::printBitBtnClick() {
    guarded([&] {
        GoodsService s(dataDb());
        // An empty book list gets a message instead of a blank preview.
        if (s.count() == 0) {
            messages().inform(QStringLiteral("没有数据，不能打印"));
            return;
        }
        const printing::RowList rows = s.listRows();
        printing::preview(GoodsService::listReport(s.company()), rows, this);
    });
}

void GoodsRecordForm::findBitBtnClick() {
    {
        TWzdm_cxform search(this);
        search.exec();
    }
    reload(storedCode_, cursor_.index());
}

void GoodsRecordForm::quitBitBtnClick() {
    // Only an operator who may save, and only what was changed, is saved on the way out.
    const bool stored = ok_->isEnabled() && changed() && okBitBtnClick();
    if (addOnly_ && stored) return; // the add window has handed the code back and closed
    // Closing the add-only window without saving reports Rejected; the full window reports
    // Accepted.
    done(addOnly_ ? QDialog::Rejected : QDialog::Accepted);
}

// ===== 图书资料 search

TWzdm_cxform::TWzdm_cxform(QWidget* parent) : SearchWindow(parent) {
    setObjectName(QStringLiteral("Wzdm_cxform"));
    setWindowTitle(QStringLiteral("图书资料"));
    resize(900, 680);
    auto* v = new QVBoxLayout(this);
    // The six titles pair in order with the six record columns shown in the search grid.
    addSearchParts(v,
                   {QStringLiteral("图书代码"), QStringLiteral("图书名称"), QStringLiteral("图书类别"),
                    QStringLiteral("开本/尺寸"), QStringLiteral("单位"), QStringLiteral("定价")},
                   {"code", "name", "type", "shape", "units", "all_price"}, false);
    grid_->setColumnWidth(0, 130);
    grid_->setColumnWidth(1, 280);
    grid_->setColumnWidth(2, 110);
    boxes_ = new GoodsBoxes(GoodsBoxes::Mode::Search, this);
    v->addWidget(boxes_);
    auto* row = new QHBoxLayout;
    addNavigation(row);
    row->addStretch();
    ok_ = addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    connect(ok_, &QPushButton::clicked, this, &TWzdm_cxform::okBitBtnClick);
    delete_ = addButton(row, this, QStringLiteral("deleteBitBtn"), QStringLiteral("删除"));
    connect(delete_, &QPushButton::clicked, this, &TWzdm_cxform::deleteBitBtnClick);
    connect(addButton(row, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")), &QPushButton::clicked,
            this, &QDialog::accept);
    v->addLayout(row);

    // The rights are read once here; showMatch uses entry_ for every match.
    entry_ = Rights::of(dataDb(), QStringLiteral("wzdm")).entry;
    // Row -1 starts with empty, locked boxes and save and delete off.
    showMatch(-1);
    find_->setFocus();
}

QList<Record> TWzdm_cxform::search(const QString& text) {
    return GoodsService(dataDb()).search(text);
}

void TWzdm_cxform::showMatch(int row) {
    // A row outside the matches clears the boxes and locks them.
    if (row < 0 || row >= matches_.size()) {
        current_ = -1;
        Record empty;
        boxes_->showRecord(empty);
        boxes_->setAllWritable(false);
        ok_->setEnabled(false);
        delete_->setEnabled(false);
        return;
    }
    current_ = row;
    Record r = matches_.at(row);
    for (const char* c : {"rate_in", "rate_show"}) {
        const QString v = r.value(QString::fromLatin1(c));
        // An empty or zero discount is shown as 100; for example, rate_in "0" appears as "100".
        // Only the copy shown changes, not matches_.
        if (v.isEmpty() || v.toDouble() == 0) r.insert(QString::fromLatin1(c), QStringLiteral("100"));
    }
    boxes_->showRecord(r);
    boxes_->setAllWritable(entry_);
    // The code box is always read-only here; saveFound gets the code from currentCode().
    boxes_->edit(QStringLiteral("code"))->setReadOnly(true);
    ok_->setEnabled(entry_);
    bool used = true;
    guarded([&] { used = GoodsService(dataDb()).isUsed(r.value(QStringLiteral("code"))); });
    delete_->setEnabled(entry_ && !used);
    selectGridRow(row);
}

void TWzdm_cxform::okBitBtnClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    QList<Failure> failures;
    // On success the search runs again on the saved code, so the grid shows the stored values.
    if (!guarded([&] { failures = GoodsService(dataDb()).saveFound(boxes_->record(), code); })) return;
    if (!failures.isEmpty()) {
        showFailures(failures);
        return;
    }
    runSearch(code, true);
}

void TWzdm_cxform::deleteBitBtnClick() {
    // Needs a current match and the operator's confirmation.
    if (current_ < 0 || !messages().confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示")))
        return;
    bool removed = false;
    if (!guarded([&] { removed = GoodsService(dataDb()).remove(currentCode()); })) return;
    // A false result means the book is in use and stays stored.
    if (!removed) {
        messages().inform(QStringLiteral("该代码已经使用过，不能删除"));
        return;
    }
    runSearch({}, false);
}

} // namespace kolva::masterdata
