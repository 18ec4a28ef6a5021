#pragma once
#include "report.h"

namespace kolva::printing {

// The paper the printer is set up for: what a print job without a page format of its own uses.
// A job that has its own format (Report::format) is printed on that format whatever is set here.
class PrinterDefaults {
public:
    // A4 portrait, automatic paper feed.
    PrinterDefaults() = default;

    const PageFormat& format() const { return format_; }
    void setFormat(const PageFormat& format) { format_ = format; }
    bool manualFeed() const { return manualFeed_; }

    // User-defined paper 240 x 93 mm.
    void A4pagesize();
    // Paper of the current width and the given height, held to 27..432 mm, fed by hand.
    void SetPaperHeight(double heightMm);

    static constexpr double kMinHeightMm = 27;
    static constexpr double kMaxHeightMm = 432;

private:
    PageFormat format_;
    bool manualFeed_ = false;
};

// The defaults of this process (the current printer's paper settings).
PrinterDefaults& printerDefaults();

// The page format a job prints on: the report's own, else the defaults.
PageFormat jobFormat(const Report& report, const PrinterDefaults& defaults = printerDefaults());

} // namespace kolva::printing
