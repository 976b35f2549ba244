// Screenshots of the real main panel for the documentation:
//   panelshot OUTPUT_DIR   writes panel.png and panel-hover.png
#include "panel/CJSmartPanel.h"
#include "resources/ResourceIds.h"
#include "resources/Translations.h"
#include "widgets/CSkinButton.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: panelshot OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    resources::installTranslations();  // the desktop's language, as the program picks it
    CJSmartPanel panel(0);
    panel.show();
    QApplication::processEvents();
    if (!panel.grab().save(out.filePath(QStringLiteral("panel.png")))) return 1;

    // The mouse resting on the File button: its hover picture and caption.
    CSkinButton* file = panel.control(resources::panel::File);
    const QPointF at(32, 32);
    QMouseEvent move(QEvent::MouseMove, at, file->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(file, &move);
    QApplication::processEvents();
    return panel.grab().save(out.filePath(QStringLiteral("panel-hover.png"))) ? 0 : 1;
}
