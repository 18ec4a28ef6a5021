/*
 * Holds and changes the process-wide paper defaults that jobs without their own format print on.
 */
#include "printerdefaults.h"

#include <cmath>

namespace kolva::printing {

// Sets custom 240 x 93 mm paper and leaves manualFeed_ as it was.
void PrinterDefaults::A4pagesize() { format_ = PageFormat::custom(240, 93); }

void PrinterDefaults::SetPaperHeight(double heightMm) {
    // NaN gives the minimum height, 500 becomes 432 and 10 becomes 27. The width stays the current
    // format's printed width.
    const double height = std::isnan(heightMm) ? kMinHeightMm : std::clamp(heightMm, kMinHeightMm, kMaxHeightMm);
    format_ = PageFormat::custom(format_.sizeMm().width(), height);
    manualFeed_ = true;
}

PrinterDefaults& printerDefaults() {
    static PrinterDefaults defaults;
    return defaults;
}

PageFormat jobFormat(const Report& report, const PrinterDefaults& defaults) {
    return report.format ? *report.format : defaults.format();
}

} // namespace kolva::printing
