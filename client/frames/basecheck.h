#pragma once

class QWidget;

namespace kolva {

// Before a document window opens: for every basic list that is still empty (units, company, departments,
// regions, warehouses, categories, goods, suppliers, customers, employees, payment methods, currencies,
// choice lists, in that order) shows "...未输入,请输入数据" and opens the list's window modally.
// True only when none was empty; a list filled in its window still counts as empty this time.
bool base_writed(QWidget* parent);

} // namespace kolva
