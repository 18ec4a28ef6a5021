#pragma once
#include "printerdefaults.h"
#include "report.h"

class QWidget;

namespace kolva::printing {

// Shows the report in a modal print preview on its job format, from which the operator prints.
void preview(const Report& report, const RowSource& rows, QWidget* parent,
             const PrinterDefaults& defaults = printerDefaults());

} // namespace kolva::printing
