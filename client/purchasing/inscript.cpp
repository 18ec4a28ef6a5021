/*
 * Imports and prints stock-in documents without a window, both through a DocumentStore bound to
 * inKind(). importDocument reads the CSV lines, checks the supplier code and every goods code, and
 * saves only when nothing was refused. printDocumentPdf loads a stored document, fills a
 * DocumentPrint from its header and lines, and writes it as a PDF in the chosen format.
 */
#include "inscript.h"
#include "db.h"
#include "docprint.h"
#include "document.h"
#include "errors.h"
#include "inkind.h"
#include "renderer.h"
#include "report.h"

#include <QSet>
#include <QSqlQuery>

namespace kolva::instock {

QStringList importDocument(Db& db, const ImportOptions& o) {
    DocumentStore store(db, inKind());
    QList<DocLine> lines = store.importCsv(o.file, {});
    QStringList refused;
    // An empty supplier skips this check; otherwise an invalid scalar means no gfdm row has that
    // code.
    if (!o.supplier.isEmpty() && !db.scalar(QStringLiteral("SELECT 1 FROM gfdm WHERE code = ?"), {o.supplier}).isValid())
        refused << QStringLiteral("供应商代码不存在: ") + o.supplier;
    QStringList codes;
    for (const DocLine& l : lines)
        codes << l.goods();
    // All refusals are gathered before returning, so one run reports an unknown supplier and every
    // unknown goods code together.
    for (const QString& c : store.unknownGoods(codes))
        refused << QStringLiteral("图书代码不存在: ") + c;
    if (!refused.isEmpty())
        return refused;
    // Each line gets the document number under code, the same value the header gets below, so
    // lines and header share one key.
    for (DocLine& l : lines)
        l.values[QStringLiteral("code")] = o.number;
    const QVariantMap header{{QStringLiteral("code"), o.number},
                             {QStringLiteral("date1"), o.date},
                             {QStringLiteral("input_date"), QDate::currentDate()},
                             {QStringLiteral("name1"), o.purchaser},
                             {QStringLiteral("input_name"), o.operatorName},
                             {QStringLiteral("store"), o.store},
                             {QStringLiteral("gfdm"), o.supplier},
                             {QStringLiteral("explain"), o.note},
                             {QStringLiteral("department"), o.department},
                             {QStringLiteral("buy1_code"), o.order}};
    return store.save(header, lines);
}

void printDocumentPdf(Db& db, const QString& number, const QString& format, const QString& pdfPath) {
    DocumentStore store(db, inKind());
    const DocumentStore::Loaded doc = store.load(number);
    if (doc.header.isEmpty())
        throw Error(QStringLiteral("没有你要查找的进货单: ") + number);
    DocumentPrint p;
    fillInPrint(p, number, doc.header.value(QStringLiteral("store")).toString(),
                doc.header.value(QStringLiteral("gfmc")).toString());
    p.header = doc.header;
    // all_num is recomputed from the loaded lines through store.totals, not read from the stored
    // header.
    p.header[QStringLiteral("all_num")] = store.totals(doc.lines).num;
    p.lines = doc.lines;
    p.operatorName = doc.header.value(QStringLiteral("input_name")).toString();
    fillCompany(db, p);
    printing::printToPdf(documentReport(p, format), documentRows(p), pdfPath);
}

} // namespace kolva::instock
