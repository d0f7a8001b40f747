// The maker program's identity.
#include "MakerIdentity.h"

#include "KimboApplication.h"
#include "MakerArt.h"
#include "MakerLinks.h"

#include <QMessageBox>

namespace kimbo {

void setMakerIdentity()
{
    KimboApplication::setApplicationName(QStringLiteral("KimboMaker"));
    KimboApplication::setApplicationVersion(QString::fromLatin1(MakerLinks::Version));
    KimboApplication::setOrganizationName(QStringLiteral("Kimbo"));
    KimboApplication::setOrganizationDomain(QStringLiteral("example.org"));
    // No application display name: Qt would append it to the title of every window and box.
    KimboApplication::setDesktopFileName(QStringLiteral("org.example.KimboMaker"));
    KimboApplication::setWindowIcon(QIcon(makerPicture(QStringLiteral("icon"))));
    KimboApplication::setReporter([](const QString& message) {
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8(MakerTitle), message,
                        QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    });
}

} // namespace kimbo
