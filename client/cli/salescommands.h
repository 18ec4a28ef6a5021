#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace kolva::sales {

// kolvactl print-receipt, by name; returns the exit status (0 done, 1 refused, 2 wrong usage); database
// and file failures are thrown for kolvactl to report (3).
std::map<QString, std::function<int(const QStringList&)>> commands();
// Their lines of kolvactl's usage text.
QString usageText();

} // namespace kolva::sales
