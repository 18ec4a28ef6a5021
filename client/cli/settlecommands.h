#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace kolva {
struct SettlementKind;
}

namespace kolva::settle {

// kolvactl pay and receive, by name; returns the exit status (0 stored, 1 refused by a check, 2 wrong
// usage); database and file failures are thrown for kolvactl to report (3).
std::map<QString, std::function<int(const QStringList&)>> commands();
// Their lines of kolvactl's usage text.
QString usageText();
// The settlement kind of a rights word ("in_fk", "show_sk"), or nullptr.
const SettlementKind* kindOf(const QString& word);

} // namespace kolva::settle
