// The maker's pictures: the desktop's icon theme first, our own pictures where it has none.
#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

namespace kimbo {

// A 16 × 16 button picture: the theme's icon `themeName`, else :/kimbo/maker/buttons/NAME.png.
QIcon buttonIcon(const QString& themeName, const QString& name);
// The font the maker's windows are laid out for in pixels: `base` at the small 8-point size
// of desktop dialogs, in the desktop's sans face on a Windows without Tahoma.
QFont layoutFont(QFont base);
// One of the maker's own pictures, :/kimbo/maker/NAME.png.
QPixmap makerPicture(const QString& name);

} // namespace kimbo
