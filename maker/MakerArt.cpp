// The maker's pictures from the icon theme and the program's resources.
#include "MakerArt.h"

#include <QPixmap>

namespace kimbo {

QIcon buttonIcon(const QString& themeName, const QString& name)
{
    return QIcon::fromTheme(themeName,
                            QIcon(QStringLiteral(":/kimbo/maker/buttons/%1.png").arg(name)));
}

QFont layoutFont(QFont base)
{
    base.setPointSize(8);
    return base;
}

QPixmap makerPicture(const QString& name)
{
    return QPixmap(QStringLiteral(":/kimbo/maker/%1.png").arg(name));
}

} // namespace kimbo
