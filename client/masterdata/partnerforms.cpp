/*
 * Builds the windows for one partner kind, suppliers or customers, on top of PartnerService.
 * PartnerBoxes lays out one box per field of the kind and converts between the boxes and a Record
 * keyed by column name. PartnerRecordForm browses the stored codes and adds, saves, deletes,
 * exports and imports records. PartnerSearchForm edits the records found by a text search, and
 * PartnerAddForm stores one new record and hands its code on through the handoff file. Each action
 * makes a fresh PartnerService on dataDb() inside guarded(), and the buttons are enabled from
 * Rights::of on the kind's table.
 */
#include "partnerforms.h"
#include "db.h"
#include "errors.h"
#include "handoff.h"
#include "messages.h"
#include "messageservice.h"
#include "pinyin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kolva::masterdata {

namespace {

// Shown by "查找" when the operator has neither the super nor the query right.
const QString kNoRight = QStringLiteral("对不起,你无权使用");

// Object names are the kind's table plus a suffix, so the suppliers' record window, with table
// "gfdm", is named "gfdmForm".
QString objectBase(const PartnerKind& kind, const char* suffix) {
    return kind.table + QString::fromLatin1(suffix);
}

// These columns get a row of their own, with the box spanning grid columns 1 to 3.
bool isWide(const QString& column) {
    return column == QLatin1String("unitname") || column == QLatin1String("address") ||
           column == QLatin1String("hc_address") || column == QLatin1String("remark");
}

} // namespace

// ===== boxes

PartnerBoxes::PartnerBoxes(const QList<PartnerField>& fields, bool pinyin, QWidget* parent)
    : QWidget(parent) {
    // Each grid row holds up to two label and box pairs: labels in columns 0 and 2, boxes in
    // columns 1 and 3.
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(7);
    int row = 0, col = 0;
    // Stays null when the fields hold no "region" column; record(), showRecord() and setWritable()
    // test it before use.
    region_ = nullptr;
    for (const PartnerField& f : fields) {
        QWidget* box;
        // The region box gets its list from a lambda that calls regionNames on the data database.
        if (f.column == QLatin1String("region")) {
            region_ = new ChoiceBox(
                f.box, [] { return regionNames(dataDb()); }, this);
            box = region_;
        } else {
            // Every other column gets a line edit, stored in edits_ under its column name and
            // given the field's box name as its object name.
            auto* e = new QLineEdit(this);
            e->setObjectName(f.box);
            edits_.insert(f.column, e);
            box = e;
        }
        // A wide field first finishes a half-filled row. For example, "code" goes to row 0 at
        // column 0, and a wide "unitname" after it moves to row 1 and takes all of it, so the next
        // field starts row 2 at column 0. The continue skips enterMovesFocus, and the loop below
        // adds it for three of the wide columns.
        if (isWide(f.column)) {
            if (col != 0) {
                ++row;
                col = 0;
            }
            g->addWidget(new QLabel(f.label, this), row, 0, Qt::AlignRight);
            g->addWidget(box, row, 1, 1, 3);
            ++row;
            continue;
        }
        // col steps 0, 2, 4, and reaching 4 starts a new row, so narrow fields fill the grid two
        // to a row.
        g->addWidget(new QLabel(f.label, this), row, col, Qt::AlignRight);
        g->addWidget(box, row, col + 1);
        col += 2;
        if (col > 2) {
            col = 0;
            ++row;
        }
        enterMovesFocus(box);
    }
    for (const QString& c : QStringList{"unitname", "address", "remark"})
        enterMovesFocus(edits_.value(c));
    // The box columns take the spare width, and the stretch row below the last field keeps the
    // boxes at the top.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(row + 1, 1);
    // The columns named here get imeOnFocus; the null test skips any of them that the kind's field
    // list does not contain.
    for (const char* c : {"unitname", "short", "name", "bankname", "bankname2", "remark", "address",
                          "hc_address", "hc_unitname"})
        if (QLineEdit* e = edits_.value(QString::fromLatin1(c))) imeOnFocus(e);
    // With pinyin on, typing a full name rewrites the short code from MakeSpellCode. loading_ is
    // set by showRecord(), so a record loaded from the database keeps its stored short code.
    if (pinyin)
        connect(edits_.value(QStringLiteral("unitname")), &QLineEdit::textChanged, this,
                [this](const QString& t) {
                    if (!loading_)
                        edits_.value(QStringLiteral("short"))->setText(TpinyinForm::MakeSpellCode(t, 0));
                });
}

// Gives one entry per line edit plus the region text, keyed by column, so PartnerService::write
// stores exactly the columns this window shows.
Record PartnerBoxes::record() const {
    Record r;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        r.insert(it.key(), it.value()->text());
    if (region_) r.insert(QStringLiteral("region"), region_->currentText());
    return r;
}

// loading_ is raised around the filling so that the pinyin hook on the full name does not
// overwrite the short code being loaded.
void PartnerBoxes::showRecord(const Record& r) {
    loading_ = true;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        it.value()->setText(r.value(it.key()));
    if (region_) region_->setEditText(r.value(QStringLiteral("region")));
    loading_ = false;
}

// A kind with a member discount box gets "100" in it, and all the other boxes are emptied.
void PartnerBoxes::clear() {
    Record r;
    if (edits_.contains(QStringLiteral("card_rate")))
        r.insert(QStringLiteral("card_rate"), QStringLiteral("100"));
    showRecord(r);
    setWritable(true);
}

void PartnerBoxes::setWritable(bool on) {
    for (QLineEdit* e : std::as_const(edits_))
        e->setReadOnly(!on);
    if (region_) region_->setReadOnly(!on);
}

// A new record, with an empty code, stays fully editable. A shown stored record gets its code and
// full name fixed.
void PartnerBoxes::lockStored() {
    if (edits_.value(QStringLiteral("code"))->text().isEmpty()) return;
    edits_.value(QStringLiteral("code"))->setReadOnly(true);
    edits_.value(QStringLiteral("unitname"))->setReadOnly(true);
}

// ===== record window

PartnerRecordForm::PartnerRecordForm(const PartnerKind& kind, QWidget* parent)
    : RecordWindow(parent), kind_(kind) {
    // For example "gfdmForm" for suppliers.
    setObjectName(objectBase(kind, "Form"));
    setWindowTitle(kind.caption);
    resize(840, 700);
    auto* v = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The record window shows the membership columns only for a kind with membership set, and it
    // fills the short code from the full name.
    boxes_ = new PartnerBoxes(kind.recordFields(), true, scroll);
    scroll->setWidget(boxes_);
    v->addWidget(scroll, 1);
    v->addWidget(hintLabel(QStringLiteral("注：可以用enter 键移动光标  每次修改数据时，必须存盘"), this));

    countTitle_ = kind.countLabel;
    addCountLabels(v);
    progress_ = makeProgress(this);
    v->addWidget(progress_);

    auto* row = new QHBoxLayout;
    addNavigation(row, false);
    row->addStretch();
    add_ = addButton(row, this, QStringLiteral("addBitBtn"), QStringLiteral("增加"));
    connect(add_, &QPushButton::clicked, this, &PartnerRecordForm::addBitBtnClick);
    ok_ = addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    connect(ok_, &QPushButton::clicked, this, &PartnerRecordForm::okBitBtnClick);
    delete_ = addButton(row, this, QStringLiteral("deleteBitBtn"), QStringLiteral("删除"));
    // The remover returns false, and deletes nothing, when the code is still named on another
    // table; deleteShown is given the "already used" message together with it.
    connect(delete_, &QPushButton::clicked, this, [this] {
        deleteShown([this](const QString& code) { return PartnerService(dataDb(), kind_).remove(code); },
                    QStringLiteral("该代码已经使用过，不能删除"));
    });
    v->addLayout(row);
    auto* row2 = new QHBoxLayout;
    row2->addStretch();
    // "刷新" reruns FormActivate, which reads the rights again and reloads the codes from the first
    // one.
    connect(addButton(row2, this, QStringLiteral("refreshBitBtn"), QStringLiteral("刷新")),
            &QPushButton::clicked, this, &PartnerRecordForm::FormActivate);
    find_ = addButton(row2, this, QStringLiteral("findBitBtn"), QStringLiteral("查找"));
    connect(find_, &QPushButton::clicked, this, &PartnerRecordForm::findBitBtnClick);
    export_ = addButton(row2, this, QStringLiteral("out_dataBitBtn"), QStringLiteral("导出数据"));
    connect(export_, &QPushButton::clicked, this, [this] {
        exportChosen([this](const QString& path) { PartnerService(dataDb(), kind_).exportCsv(path); });
    });
    import_ = addButton(row2, this, QStringLiteral("in_dataBitBtn"), QStringLiteral("导入数据"));
    connect(import_, &QPushButton::clicked, this, [this] {
        importChosen(
            [this](const QString& path, const ImportProgress& p) {
                return PartnerService(dataDb(), kind_).importCsv(path, p);
            },
            QStringLiteral("数据导入完毕"));
    });
    connect(addButton(row2, this, QStringLiteral("helpBitBtn"), QStringLiteral("帮助")),
            &QPushButton::clicked, this, [this] { openHelp(this); });
    connect(addButton(row2, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")),
            &QPushButton::clicked, this, &PartnerRecordForm::quitBitBtnClick);
    v->addLayout(row2);

    // Runs last because it enables and disables the buttons created above.
    FormActivate();
}

// Entry enables add and save, entry or query enables export and find, and only super enables
// import. Delete is decided for each shown record in showCurrent().
void PartnerRecordForm::FormActivate() {
    rights_ = Rights::of(dataDb(), kind_.table);
    add_->setEnabled(rights_.entry);
    ok_->setEnabled(rights_.entry);
    export_->setEnabled(rights_.entry || rights_.query);
    find_->setEnabled(rights_.entry || rights_.query);
    import_->setEnabled(rights_.super);
    adding_ = false;
    reload({}, 0);
}

QStringList PartnerRecordForm::loadCodes() {
    return PartnerService(dataDb(), kind_).listCodes();
}

// storedCode_ is cleared first so that an adding state, an invalid cursor or a failed load leaves
// an empty form that saves as new.
void PartnerRecordForm::showCurrent() {
    storedCode_.clear();
    std::optional<Record> r;
    if (!adding_ && cursor_.valid())
        guarded([&] { r = PartnerService(dataDb(), kind_).load(cursor_.code()); });
    delete_->setEnabled(false);
    if (!r) {
        boxes_->clear();
        return;
    }
    storedCode_ = cursor_.code();
    boxes_->showRecord(*r);
    boxes_->setWritable(true);
    boxes_->lockStored();
    // Starts as true so that a failing usage check leaves delete disabled; delete needs the entry
    // right and an unused code.
    bool used = true;
    guarded([&] { used = PartnerService(dataDb(), kind_).isUsed(storedCode_); });
    delete_->setEnabled(rights_.entry && !used);
}

Record PartnerRecordForm::boxValues() const { return boxes_->record(); }

// adding_ makes showCurrent() empty the boxes. The service then proposes the next code from the
// listed codes, and focus goes to the full name.
void PartnerRecordForm::addBitBtnClick() {
    adding_ = true;
    showCurrent();
    QString code;
    guarded([&] {
        PartnerService s(dataDb(), kind_);
        code = s.proposeCode(s.listCodes());
    });
    boxes_->edit(QStringLiteral("code"))->setText(code);
    remember();
    updateLabels();
    boxes_->edit(QStringLiteral("unitname"))->setFocus();
}

// The first test matters because quitBitBtnClick also calls this method. storedCode_ tells the
// service which row an update replaces.
bool PartnerRecordForm::okBitBtnClick() {
    if (!ok_->isEnabled()) return false;
    const Record r = boxes_->record();
    const bool wasNew = isNew();
    QList<Failure> failures;
    if (!guarded([&] { failures = PartnerService(dataDb(), kind_).save(r, wasNew, storedCode_); }))
        return false;
    // On failure adding_ is left as it was, so the boxes can be corrected and saved again as new.
    if (!failures.isEmpty()) {
        showFailures(failures); // a new record stays new
        return false;
    }
    adding_ = false;
    // Reloads the codes and moves the cursor to the saved code.
    reload(r.value(QStringLiteral("code")), 0);
    if (wasNew) {
        // Ready for the next record.
        storedCode_.clear();
        boxes_->clear();
        delete_->setEnabled(false);
        updateLabels();
    }
    return true;
}

void PartnerRecordForm::findBitBtnClick() {
    // The find button is enabled by entry or query, so an operator with only the entry right
    // reaches this refusal.
    if (!rights_.super && !rights_.query) {
        messages().inform(kNoRight);
        return;
    }
    {
        PartnerSearchForm search(kind_, this);
        search.exec();
    }
    reload(storedCode_, cursor_.index());
}

void PartnerRecordForm::quitBitBtnClick() {
    const Record r = boxes_->record();
    // Something counts as shown when there is a stored record, when adding, or when a code or full
    // name has been typed. The result of the save is not checked, and the window closes either
    // way.
    const bool something = !storedCode_.isEmpty() || adding_ || !r.value(QStringLiteral("code")).isEmpty() ||
                           !r.value(QStringLiteral("unitname")).isEmpty();
    // Only an operator who may save saves on the way out.
    if (ok_->isEnabled() && something) okBitBtnClick();
    accept();
}

// ===== search window

PartnerSearchForm::PartnerSearchForm(const PartnerKind& kind, QWidget* parent)
    : SearchWindow(parent), kind_(kind) {
    // For example "gfdm_cxForm".
    setObjectName(objectBase(kind, "_cxForm"));
    setWindowTitle(kind.caption);
    resize(900, 720);
    auto* v = new QVBoxLayout(this);
    addSearchParts(v,
                   {QStringLiteral("代码"), QStringLiteral("全称"), QStringLiteral("简称"),
                    QStringLiteral("联系人"), QStringLiteral("电话")},
                   {"code", "unitname", "short", "name", "tel"}, true);
    grid_->setColumnWidth(0, 90);
    grid_->setColumnWidth(1, 300);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With pinyin off, editing the full name here leaves the short code as typed.
    boxes_ = new PartnerBoxes(kind.recordFields(), false, scroll);
    scroll->setWidget(boxes_);
    v->addWidget(scroll, 2);

    auto* row = new QHBoxLayout;
    navigation_ = addNavigation(row);
    row->addStretch();
    refresh_ = addButton(row, this, QStringLiteral("refreshBitBtn"), QStringLiteral("刷新"));
    // Runs the search again and keeps the current code selected, so saved values show.
    connect(refresh_, &QPushButton::clicked, this, [this] { runSearch(currentCode(), true); });
    ok_ = addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    connect(ok_, &QPushButton::clicked, this, &PartnerSearchForm::okBitBtnClick);
    connect(addButton(row, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")), &QPushButton::clicked,
            this, &QDialog::accept);
    v->addLayout(row);

    // Read once when the window opens; it decides both the save button and whether the boxes are
    // writable.
    entry_ = Rights::of(dataDb(), kind_.table).entry;
    showMatch(-1);
    find_->setFocus();
}

QList<Record> PartnerSearchForm::search(const QString& text) {
    return PartnerService(dataDb(), kind_).search(text);
}

// A row outside the matches, such as the -1 used at start, disables navigation, refresh and save
// and shows empty read-only boxes. A valid row shows its record, and the code stays read-only
// because saveFound updates by that code.
void PartnerSearchForm::showMatch(int row) {
    const bool shown = row >= 0 && row < matches_.size();
    for (QPushButton* b : std::as_const(navigation_))
        b->setEnabled(shown);
    refresh_->setEnabled(shown);
    ok_->setEnabled(shown && entry_);
    if (!shown) {
        current_ = -1;
        boxes_->clear();
        boxes_->setWritable(false);
        return;
    }
    current_ = row;
    boxes_->showRecord(matches_.at(row));
    boxes_->setWritable(entry_);
    boxes_->edit(QStringLiteral("code"))->setReadOnly(true);
    selectGridRow(row);
}

// An empty current code means no match is shown, so there is nothing to save. After a successful
// save the search reruns on the same code.
void PartnerSearchForm::okBitBtnClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    QList<Failure> failures;
    if (!guarded([&] { failures = PartnerService(dataDb(), kind_).saveFound(boxes_->record(), code); }))
        return;
    if (!failures.isEmpty()) {
        showFailures(failures);
        return;
    }
    runSearch(code, true);
}

// ===== add dialog

PartnerAddForm::PartnerAddForm(const PartnerKind& kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    // For example "gfdm_addForm".
    setObjectName(objectBase(kind, "_addForm"));
    setWindowTitle(kind.addCaption);
    resize(760, 520);
    auto* v = new QVBoxLayout(this);
    // The add dialog uses addFields, which leaves out the second bank and the goods yard fields.
    boxes_ = new PartnerBoxes(kind.addFields(), true, this);
    v->addWidget(boxes_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    connect(ok, &QPushButton::clicked, this, &PartnerAddForm::okBitBtnClick);
    connect(addButton(row, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")), &QPushButton::clicked,
            this, &QDialog::reject);
    v->addLayout(row);
    // Enter in the remark box moves focus to the save button.
    enterMovesFocus(boxes_->edit(QStringLiteral("remark")), ok);

    // Starts empty with a proposed code, in the same way as "增加" in the record window.
    boxes_->clear();
    QString code;
    guarded([&] {
        PartnerService s(dataDb(), kind_);
        code = s.proposeCode(s.listCodes());
    });
    boxes_->edit(QStringLiteral("code"))->setText(code);
    boxes_->edit(QStringLiteral("unitname"))->setFocus();
}

// saveAdded has its own order of checks and does not require a region.
void PartnerAddForm::okBitBtnClick() {
    const Record r = boxes_->record();
    QList<Failure> failures;
    if (!guarded([&] { failures = PartnerService(dataDb(), kind_).saveAdded(r); })) return;
    if (!failures.isEmpty()) {
        showFailures(failures);
        return;
    }
    // The new code is written to the handoff file under kCode, and the dialog closes only when
    // that write succeeded.
    if (guarded([&] {
            handoff::writeLine(QString::fromLatin1(handoff::kCode), r.value(QStringLiteral("code")));
        }))
        accept();
}

} // namespace kolva::masterdata
