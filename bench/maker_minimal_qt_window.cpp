// The yardstick of the Windows maker's start-up: the least a Qt Widgets program does to show a
// window of the maker's size, built with the same Qt.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setFixedSize(616, 399);
    window.show();
    return app.exec();
}
