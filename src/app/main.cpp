#include <QApplication>
#include <QWidget>
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("澄屿网络电视 V2.0.8"));
    w.show();
    return app.exec();
}
