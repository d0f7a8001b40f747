// A script colour as the colour the label shows.
#pragma once

#include "ValueText.h"

#include <QColor>
#include <QPalette>

namespace kimbo {

// $00BBGGRR as that colour; a system or theme colour code as the palette's colour for that
// role; clNone, clDefault and anything else that names no colour keep `current`.
QColor labelColor(Color color, const QPalette& palette, const QColor& current);

} // namespace kimbo
