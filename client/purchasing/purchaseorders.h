#pragma once
#include "document.h"

#include <QStringList>

namespace kolva {

class Db;

// Purchase orders as a source of stock-in lines.
namespace purchaseorders {

// Numbers of the supplier's orders that are not yet delivered ("已交货"), in number order.
QStringList openOrders(Db& db, const QString& supplierCode);
// The lines of an order, as stock-in lines.
QList<DocLine> orderLines(Db& db, const QString& number);

} // namespace purchaseorders
} // namespace kolva
