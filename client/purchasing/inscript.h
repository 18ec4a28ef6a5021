#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace kolva {

class Db;

// Stock-in documents without the window: the same store service, checks and messages.
namespace instock {

struct ImportOptions {
    QString file;       // lines in the window's CSV format
    QString number;
    QDate date;
    QString department;
    QString purchaser;
    QString supplier;   // supplier code
    QString store;
    QString note;
    QString operatorName;
    QString order;      // purchase order number
};

// Reads the lines and saves the document. Returns the refusals (the window's texts), empty when saved.
// Throws Error for an unreadable file.
QStringList importDocument(Db& db, const ImportOptions& options);

// Prints a stored document to a PDF file ("a4", "24x9", "24x14"). Throws Error when it is not stored.
void printDocumentPdf(Db& db, const QString& number, const QString& format, const QString& pdfPath);

} // namespace instock
} // namespace kolva
