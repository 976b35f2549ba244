#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog panel;
    panel.setWindowTitle(QStringLiteral("HotKey_Q9X3"));
    panel.show();
    return app.exec();
}
