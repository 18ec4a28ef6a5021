/*
 * Paints one or two bold white characters centred on a rounded, vertically shaded tile. The icon
 * holds a pixmap at the given size and one at twice it for dense screens.
 */
#include "glyphicon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kolva::ui {

QIcon glyphIcon(const QString& glyph, const QColor& color, int size) {
    QIcon icon;
    for (int scale : {1, 2}) {
        const int px = size * scale;
        QPixmap pm(px, px);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        const qreal m = px * 0.06;
        tile.addRoundedRect(QRectF(m, m, px - 2 * m, px - 2 * m), px * 0.2, px * 0.2);
        QLinearGradient g(0, 0, 0, px);
        g.setColorAt(0, color.lighter(125));
        g.setColorAt(1, color.darker(110));
        p.fillPath(tile, g);
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        f.setBold(true);
        // Two characters get the smaller font so both fit: at size 32, one glyph is 17 pixels high
        // and two are 11.
        f.setPixelSize(int(px * (glyph.size() > 1 ? 0.36 : 0.56)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, px, px), Qt::AlignCenter, glyph);
        p.end();
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace kolva::ui
