#include "panel/CJSmartPanel.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CJSmartPanel panel(0);
    return panel.exec();
}
