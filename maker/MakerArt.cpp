// The maker's pictures from the icon theme and the program's resources.
#include "MakerArt.h"

#include <QPixmap>

#ifdef _WIN32
#include "FontFinder.h"

#include <QFontDatabase>

#include <exception>
#endif

namespace kimbo {

QIcon buttonIcon(const QString& themeName, const QString& name)
{
    return QIcon::fromTheme(themeName,
                            QIcon(QStringLiteral(":/kimbo/maker/buttons/%1.png").arg(name)));
}

QFont drawableFont(QFont base)
{
#ifdef _WIN32
    // Windows' dialog font, "MS Shell Dlg", stands for Tahoma. Where there is no Tahoma (Wine
    // without its own fonts) GDI draws it in the first face it lists, which can be a maths face
    // that line edits and spin boxes draw no text in: the desktop's sans face then, the one the
    // player draws its lines in.
    if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        try {
            base.setFamily(QString::fromStdString(findFont({}, false).family));
        } catch (const std::exception&) {
            // no font at all: the system's choice stands
        }
    }
#endif
    return base;
}

QFont layoutFont(QFont base)
{
    base = drawableFont(base);
    base.setPointSize(8);
    return base;
}

QPixmap makerPicture(const QString& name)
{
    return QPixmap(QStringLiteral(":/kimbo/maker/%1.png").arg(name));
}

} // namespace kimbo
