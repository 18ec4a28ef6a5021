/*
 * Turns a report's ChartData into Qt charts. The bars are labelled totals, and a line chart shows
 * the trend by day or month when a trend title is set; both share one frame style and zero-based
 * value axes. chartImage paints the bar chart over the upper part of a white image and the trend
 * chart under it, rendering each through a short-lived graphics scene. saveChartPng and printChart
 * both draw through chartImage. The chart makers return new charts for the caller to delete, and
 * chartImage holds them in unique_ptr.
 */
#include "reportchart.h"
#include "errors.h"
#include "report.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace kolva::reports {

namespace {
// Starts from the print font and sets the requested size in points again.
QFont chartFont(qreal points, bool bold = false) {
    QFont f = printing::printFont(points, bold);
    f.setPointSizeF(points);
    return f;
}

// A value axis from zero (or the lowest value below zero) to a little above the highest value.
QValueAxis* valueAxis(const QList<ChartPoint>& points, const QString& title) {
    // Starting both ends at 0 keeps zero on the axis. For example, values 5 and 20 give 0 to 22,
    // and -10 and 20 give -11 to 22, before applyNiceNumbers rounds them.
    double low = 0, high = 0;
    for (const ChartPoint& p : points) {
        low = std::min(low, p.second);
        high = std::max(high, p.second);
    }
    // low and high can only be equal when there are no points or all values are zero. The range
    // then becomes 0 to 1.1.
    if (low == high)
        high = low + 1;
    auto* axis = new QValueAxis;
    axis->setRange(low < 0 ? low * 1.1 : 0, high > 0 ? high * 1.1 : 0);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setTitleText(title);
    axis->setTitleFont(chartFont(9));
    axis->setLabelsFont(chartFont(8));
    axis->applyNiceNumbers();
    return axis;
}

QChart* frame(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chartFont(11, true));
    // Animation is off so that a single render draws the chart in its final state.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(false);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

void render(QChart* chart, QPainter& painter, const QRectF& target) {
    chart->resize(target.size());
    QGraphicsScene scene;
    scene.addItem(chart);
    scene.setSceneRect(QRectF(QPointF(0, 0), target.size()));
    scene.render(&painter, target, scene.sceneRect());
    // The chart is taken back out before the scene is destroyed, because a scene deletes its
    // remaining items and the caller's unique_ptr owns the chart.
    scene.removeItem(chart);
}
} // namespace

QChart* makeBarChart(const ChartData& c) {
    QChart* chart = frame(c.title);
    auto* set = new QBarSet(c.valueTitle);
    QStringList labels;
    for (const ChartPoint& p : c.bars) {
        *set << p.second;
        labels << p.first;
    }
    set->setColor(QColor(0x3a, 0x6e, 0xa5));
    set->setLabelColor(Qt::black);
    set->setLabelFont(chartFont(8));
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    // Bar labels show up to 12 significant digits of each total.
    series->setLabelsPrecision(12);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setLabelsFont(chartFont(8));
    // More than six category labels are slanted so that they do not overlap.
    if (labels.size() > 6)
        categories->setLabelsAngle(-40);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    QValueAxis* values = valueAxis(c.bars, c.valueTitle);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    return chart;
}

QChart* makeTrendChart(const ChartData& c) {
    if (c.trendTitle.isEmpty())
        return nullptr;
    QChart* chart = frame(c.trendTitle);
    auto* line = new QLineSeries;
    line->setName(c.trendTitle);
    line->setPointsVisible(true);
    line->setColor(QColor(0xc0, 0x50, 0x30));
    // The points at their day or month number (the labels' leading number), so that the axis can
    // label every fifth day without crowding.
    for (qsizetype i = 0; i < c.trend.size(); ++i) {
        bool ok = false;
        // 月 is removed before parsing, so 3月 gives 3 and 15 gives 15. A label that does not parse
        // takes its position i + 1 instead.
        const double x = QString(c.trend[i].first).remove(QStringLiteral("月")).toDouble(&ok);
        line->append(ok ? x : double(i + 1), c.trend[i].second);
    }
    chart->addSeries(line);
    // The axis counts months when the first label ends with 月; otherwise it counts days.
    const bool months = !c.trend.isEmpty() && c.trend.first().first.endsWith(QStringLiteral("月"));
    auto* axis = new QValueAxis;
    // Months run from 1 to 12. Days run to 31 when there are fewer than 28 points, otherwise to
    // the point count: 10 points give 1–31, and 30 points give 1–30.
    axis->setRange(1, months ? 12 : std::max<qsizetype>(2, c.trend.size() < 28 ? 31 : c.trend.size()));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(1);
    axis->setTickInterval(months ? 1 : 5);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(months ? QStringLiteral("月") : QStringLiteral("日"));
    axis->setTitleFont(chartFont(8));
    axis->setLabelsFont(chartFont(8));
    chart->addAxis(axis, Qt::AlignBottom);
    line->attachAxis(axis);
    QValueAxis* values = valueAxis(c.trend, QString());
    chart->addAxis(values, Qt::AlignLeft);
    line->attachAxis(values);
    return chart;
}

QImage chartImage(const ChartData& c, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both charts are owned here and freed when the function returns; the trend pointer is null
    // when there is no trend part.
    std::unique_ptr<QChart> bars(makeBarChart(c));
    std::unique_ptr<QChart> trend(makeTrendChart(c));
    // With a trend, the bars take the top 58%: an 800-pixel image gives 464 pixels of bars and 336
    // of trend.
    const qreal split = trend ? size.height() * 0.58 : size.height();
    render(bars.get(), painter, QRectF(0, 0, size.width(), split));
    if (trend)
        render(trend.get(), painter, QRectF(0, split, size.width(), size.height() - split));
    return image;
}

void saveChartPng(const ChartData& c, const QString& path, const QSize& size) {
    // .png is appended unless the path already ends with it in any case: chart becomes chart.png,
    // and Chart.PNG is left as is.
    const QString file = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".png");
    if (!chartImage(c, size).save(file, "PNG"))
        throw FileError(QStringLiteral("不能写入文件 ") + file);
}

void printChart(const ChartData& c, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    // The chart is drawn at 1500×1000 and then scaled to fit the page at the same 3:2 aspect,
    // anchored at the top left.
    const QImage image = chartImage(c, QSize(1500, 1000));
    const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), fitted), image);
}

} // namespace kolva::reports
