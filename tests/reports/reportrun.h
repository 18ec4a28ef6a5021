#pragma once
// Runs a report description as its window does, for the report tests.
#include "db.h"
#include "reportdesc.h"

#include <QStringList>

namespace kolva::test {

// The rows of report word for params p. A refusal goes to refused when given, else to the test's log.
inline reports::Result runReport(Db& db, const QString& word, const reports::Params& p, QStringList* refused = nullptr) {
    QStringList no;
    reports::Result r = reports::run(db, *reports::reportByWord(word), p, &no);
    if (refused)
        *refused = no;
    else if (!no.isEmpty())
        qWarning("%s", qPrintable(no.join(' ')));
    return r;
}

} // namespace kolva::test
