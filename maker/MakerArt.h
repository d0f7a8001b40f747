// The maker's pictures: the desktop's icon theme first, our own pictures where it has none.
#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

namespace kimbo {

// A 16 × 16 button picture: the theme's icon `themeName`, else :/kimbo/maker/buttons/NAME.png.
QIcon buttonIcon(const QString& themeName, const QString& name);
// `base`, or on a Windows without Tahoma the desktop's sans face in its place: the family GDI
// would draw the dialog font in there can leave line edits blank.
QFont drawableFont(QFont base);
// The font the maker's windows are laid out for in pixels: `base` (drawable) at the small
// 8-point size of desktop dialogs.
QFont layoutFont(QFont base);
// One of the maker's own pictures, :/kimbo/maker/NAME.png.
QPixmap makerPicture(const QString& name);

} // namespace kimbo
