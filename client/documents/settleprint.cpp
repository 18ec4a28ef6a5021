/*
 * Turns a settlement's rows into the generic DocumentPrint used for documents, so the kind's
 * layouts can render it, converting amounts held in cents to yuan. One function builds the lines
 * and adds the sum settled now to the header; the other loads a stored settlement by number and
 * writes it to a PDF.
 */
#include "settleprint.h"
#include "amounts.h"
#include "errors.h"
#include "renderer.h"
#include "report.h"

namespace kolva {

DocumentPrint settlementPrint(SettlementStore& store, const QVariantMap& header, const QList<SettleRow>& rows,
                              const QString& operatorName) {
    QList<DocLine> lines;
    qint64 sum = 0;
    for (const SettleRow& r : rows) {
        // A row whose amount settled now gives no value counts as 0 in the sum; its "now" column
        // prints blank rather than 0. Example: rows of 12.30 and 5 give 1230 + 500 = 1730 cents,
        // printed as "￥17.30元" when sumDecimals is 2.
        const qint64 now = r.nowCents().value_or(0);
        sum += now;
        DocLine l;
        l.values = {{QStringLiteral("doc"), r.doc},
                    {QStringLiteral("date"), r.date.toString(QStringLiteral("yyyy-MM-dd"))},
                    {QStringLiteral("owed"), double(r.owed) / 100},
                    {QStringLiteral("settled"), double(r.settled) / 100},
                    {QStringLiteral("open"), double(r.open()) / 100},
                    {QStringLiteral("now"), r.now.trimmed().isEmpty() ? QVariant() : QVariant(double(now) / 100)}};
        lines << l;
    }
    DocumentPrint p = documentPrint(store.documents(), header, lines, operatorName);
    const double total = double(sum) / 100;
    p.header[QStringLiteral("now_total")] =
        QStringLiteral("￥") + QString::number(total, 'f', store.kind().texts.sumDecimals) + QStringLiteral("元");
    try {
        // When SmallTOBig throws, the header simply has no now_capitals.
        p.header[QStringLiteral("now_capitals")] = SmallTOBig(total);
    } catch (const std::exception&) {
        // an amount beyond the capitals' range prints in figures only
    }
    return p;
}

// Throws Error for an unknown layout and for a number whose load yields an empty header; the
// operator printed is the stored input_name.
void printStoredSettlement(SettlementStore& store, const QString& number, const QString& layoutName, const QString& pdfPath) {
    const PrintLayout* layout = layoutOf(store.kind().header, layoutName);
    if (!layout)
        throw Error(QStringLiteral("没有这种打印格式: ") + layoutName);
    const SettlementStore::Loaded s = store.load(number);
    if (s.header.isEmpty())
        throw Error(store.kind().header.labels.notFound + QStringLiteral(": ") + number);
    const DocumentPrint p = settlementPrint(store, s.header, s.rows, s.header.value(QStringLiteral("input_name")).toString());
    printing::printToPdf(documentReport(p, *layout), documentRows(p), pdfPath);
}

} // namespace kolva
