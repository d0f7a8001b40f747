// The maker's pictures from the icon theme and the program's resources.
#include "MakerArt.h"

#include <QPixmap>

#ifdef _WIN32
#include "FontFinder.h"

#include <QFontDatabase>
#endif

namespace kimbo {

QIcon buttonIcon(const QString& themeName, const QString& name)
{
    return QIcon::fromTheme(themeName,
                            QIcon(QStringLiteral(":/kimbo/maker/buttons/%1.png").arg(name)));
}

QFont layoutFont(QFont base)
{
#ifdef _WIN32
    // Windows' dialog font, "MS Shell Dlg", stands for Tahoma. Where there is no Tahoma (Wine
    // without its own fonts) GDI draws it in the first face it lists, which can be a maths face
    // that line edits and spin boxes draw no text in: the windows then take the sans face the
    // player draws its lines in.
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        base.setFamily(QString::fromStdString(findFont({}, false).family));
#endif
    base.setPointSize(8);
    return base;
}

QPixmap makerPicture(const QString& name)
{
    return QPixmap(QStringLiteral(":/kimbo/maker/%1.png").arg(name));
}

} // namespace kimbo
