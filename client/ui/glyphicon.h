#pragma once
#include <QColor>
#include <QIcon>
#include <QString>

namespace kolva::ui {

// A button picture: one or two characters on a rounded tile of the given colour.
QIcon glyphIcon(const QString& glyph, const QColor& color, int size = 32);

} // namespace kolva::ui
