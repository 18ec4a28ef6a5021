#pragma once
// Suppliers (gfdm) and customers (xfdm): one description per kind, one service for both.
// No widgets: the windows and kolvactl call this.
#include "goodsservice.h"
#include "records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kolva {
class Db;
}

namespace kolva::masterdata {

// A box of the record windows: the column it shows, the box's object name and its label.
struct PartnerField {
    QString column;
    QString box;
    QString label;
};

// What tells suppliers and customers apart.
struct PartnerKind {
    QString table;       // gfdm / xfdm; also the rights word
    QString recordClass; // TgfdmForm
    QString searchClass; // Tgfdm_cxForm
    QString addClass;    // Tgfdm_addForm
    QString pickClass;   // TgfdmselForm
    QString caption;     // 供应商资料
    QString addCaption;  // 供应商资料-增加
    QString pickCaption; // 供应商选择
    QString countLabel;  // 供应商总数：
    QString usedTable;   // a record named here (column = table) cannot be deleted
    bool membership;     // the record and search windows show card and card_rate
    QString bankLabel, bankCodeLabel;
    QString headerWord; // word the first line of an import file must contain
    QStringList csvTitles;
    QStringList csvColumns;
    QString pickCodeTitle, pickNameTitle;

    // Boxes of the record and search windows, in screen order.
    QList<PartnerField> recordFields() const;
    // Boxes of the add dialog: no second bank account and no goods yard, membership boxes included.
    QList<PartnerField> addFields() const;

    static const PartnerKind& suppliers();
    static const PartnerKind& customers();

private:
    QList<PartnerField> fields(const std::function<bool(const QString&)>& shown) const;
};

class PartnerService {
public:
    PartnerService(Db& db, const PartnerKind& kind) : db_(db), kind_(kind) {}

    const PartnerKind& kind() const { return kind_; }
    QStringList listCodes(); // stored order
    int count();
    // Every column of the record windows; an empty member discount reads "100".
    std::optional<Record> load(const QString& code);
    bool isUsed(const QString& code);
    // Deletes the record; false when a document names it.
    bool remove(const QString& code);
    // The next free "C" + 5 digits code after the last one listed.
    QString proposeCode(const QStringList& listedCodes);

    // "存盘" of the record window: empty code, full name, region (all run; any ends the save); for a new
    // record the duplicate and leading-space tests, stopping at the first; then insert or update storedCode.
    QList<Failure> save(const Record& r, bool isNew, const QString& storedCode = {});
    // "存盘" of the add dialog; inserts.
    QList<Failure> saveAdded(const Record& r);
    // "存盘" of the search window: empty code or full name stops; then the update of storedCode.
    QList<Failure> saveFound(const Record& r, const QString& storedCode);

    // Records whose code, full name, contact or address contains text (case-insensitive), stored order.
    QList<Record> search(const QString& text);

    int exportCsv(const QString& path);
    ImportResult importCsv(const QString& path, const ImportProgress& progress = {});

private:
    QStringList columns() const;
    bool exists(const QString& sql, const QVariantList& params);
    QList<Failure> newRecordTests(const Record& r, bool leadingSpaces);
    void write(const Record& r, bool isNew, const QString& storedCode);

    Db& db_;
    const PartnerKind& kind_;
};

// Region names in stored order, each once; with text, only those containing it.
QStringList regionNames(Db& db, const QString& containing = {});

} // namespace kolva::masterdata
