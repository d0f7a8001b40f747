// The yardstick of the player's start-up: the least a Qt program does to show a frameless window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(375, 284);
    window.show();
    return app.exec();
}
