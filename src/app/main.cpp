// The program's entry point.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lapwerk-ZT"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Lapwerk-ZT"));
    w.show();
    return app.exec();
}
