#include "documentscript.h"
#include "db.h"
#include "errors.h"

#include <QHash>

namespace kolva {

namespace {
QHash<QString, const DocumentKind*>& kinds() {
    static QHash<QString, const DocumentKind*> all;
    return all;
}
} // namespace

void registerDocumentKind(const DocumentKind& kind) { kinds().insert(kind.word, &kind); }

const DocumentKind* documentKind(const QString& word) { return kinds().value(word, nullptr); }

QStringList documentKindWords() {
    QStringList out = kinds().keys();
    out.sort();
    return out;
}

QStringList importDocument(DocumentStore& store, const DocumentImport& in, QString* saved) {
    const DocumentKind& kind = store.kind();
    QStringList refused;
    if (!in.mode.isEmpty() && !store.setMode(in.mode))
        return {QStringLiteral("没有这种方式: ") + in.mode};
    QList<DocLine> lines;
    if (!in.fromDocument.isEmpty()) {
        lines = store.orderLines(in.fromDocument);
        if (lines.isEmpty())
            return {QStringLiteral("单号不存在或没有数据: ") + in.fromDocument};
    }
    if (!in.file.isEmpty())
        lines += store.importCsv(in.file, lines);
    const QString party = in.header.value(kind.partyColumn).toString();
    if (!kind.partyColumn.isEmpty() && !party.isEmpty() &&
        !store.db().scalar(QStringLiteral("SELECT 1 FROM %1 WHERE code = ?").arg(checkedIdentifier(kind.partyColumn)), {party}).isValid())
        refused << (kind.partyColumn == QLatin1String("xfdm") ? QStringLiteral("客户代码不存在: ")
                                                             : QStringLiteral("供应商代码不存在: ")) +
                       party;
    QStringList codes;
    for (const DocLine& l : lines)
        codes << l.goods();
    for (const QString& c : store.unknownGoods(codes))
        refused << QStringLiteral("图书代码不存在: ") + c;
    if (!in.priceSource.isEmpty() && !kind.priceRule(in.priceSource))
        refused << QStringLiteral("没有这种价格来源: ") + in.priceSource;
    if (!refused.isEmpty())
        return refused;
    QVariantMap header = in.header;
    if (!header.value(QStringLiteral("date1")).toDate().isValid())
        header[QStringLiteral("date1")] = QDate::currentDate();
    header[QStringLiteral("input_date")] = QDate::currentDate();
    if (kind.completeImport)
        kind.completeImport(store.db(), header);
    const QString number = header.value(QStringLiteral("code")).toString();
    if (saved)
        *saved = number;
    for (DocLine& l : lines) {
        l.values[QStringLiteral("code")] = number;
        if (!in.priceSource.isEmpty())
            store.fillFromGoods(l, in.priceSource);
    }
    return store.save(header, lines);
}

} // namespace kolva
