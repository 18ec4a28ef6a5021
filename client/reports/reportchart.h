#pragma once
// The chart part of a report drawn with Qt Charts: bars of the run's totals by a grouping, and the
// trend of the period as a line under them. Shared by the report window and kolvactl chart.
#include "reportdesc.h"

#include <QSize>

class QChart;
class QImage;
class QPrinter;

namespace kolva::reports {

// The bar chart of a chart part (the caller owns it).
QChart* makeBarChart(const ChartData& c);
// The trend as a line chart; nullptr when the chart has no trend part.
QChart* makeTrendChart(const ChartData& c);
// Both charts, the trend under the bars, on an image of this size.
QImage chartImage(const ChartData& c, const QSize& size = {1200, 800});
// Saves chartImage as a PNG file. Throws FileError.
void saveChartPng(const ChartData& c, const QString& path, const QSize& size = {1200, 800});
// Prints chartImage on one landscape page of the printer.
void printChart(const ChartData& c, QPrinter& printer);

} // namespace kolva::reports
