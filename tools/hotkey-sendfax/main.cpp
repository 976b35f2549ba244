// hotkey-sendfax: sends the latest fax scan through a CUPS fax queue.
// Started by the Fax function without arguments when the data folder holds
// no SendFax of the user's own. It offers the queues whose printer type has
// the fax bit (for example those of the hpfax backend), asks for the number
// and submits fax.bmp -- or fax.pdf, the pages of a document, when the Fax
// function left one in its place -- with the number as the job's "phone"
// option.
// Exit codes: 0 sent (or the user cancelled), 1 no fax queue or the job was
// refused, 2 no fax picture.

#include "resources/Translations.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>

#include <cups/cups.h>

namespace {

// The texts' context, so the program's translation files carry them.
struct SendFax {
    Q_DECLARE_TR_FUNCTIONS(SendFax)
};

QString faxPicture() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/HotKey_Q9X3/twain_32/Q9X3/fax/");
    const QString document = folder + QStringLiteral("fax.pdf");
    return QFileInfo(document).isFile() ? document : folder + QStringLiteral("fax.bmp");
}

QStringList faxQueues() {
    QStringList queues;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue;
        const char* type = cupsGetOption("printer-type", dests[i].num_options, dests[i].options);
        if (type && (QByteArray(type).toUInt() & CUPS_PRINTER_FAX))
            queues << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return queues;
}

int tell(const QString& title, const QString& text, int code) {
    QMessageBox::warning(nullptr, title, text);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hotkey-sendfax"));
    resources::installTranslations();
    const QString picture = faxPicture();
    if (!QFileInfo(picture).isFile())
        return tell(SendFax::tr("Nothing to fax"),
                    SendFax::tr("The scanned image to fax, %1, was not found.").arg(picture), 2);
    const QStringList queues = faxQueues();
    if (queues.isEmpty())
        return tell(
            SendFax::tr("No fax queue"),
            SendFax::tr("No fax queue is set up. Add your fax modem or fax-capable printer as a "
                        "fax queue in the printer settings (for example with the hplip package and "
                        "its hpfax backend), then press the Fax button again."),
            1);

    QDialog dialog;
    dialog.setWindowTitle(SendFax::tr("Send fax"));
    auto* form = new QFormLayout(&dialog);
    auto* queue = new QComboBox(&dialog);
    queue->addItems(queues);
    auto* number = new QLineEdit(&dialog);
    number->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9+*#,() -]{1,40}")), number));
    form->addRow(SendFax::tr("Fax queue"), queue);
    form->addRow(SendFax::tr("Fax number"), number);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(SendFax::tr("Send"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (!number->text().trimmed().isEmpty()) dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return 0;

    cups_option_t* options = nullptr;
    int count = cupsAddOption("phone", number->text().trimmed().toUtf8().constData(), 0, &options);
    const int job = cupsPrintFile(queue->currentText().toUtf8().constData(),
                                  QFile::encodeName(picture).constData(), "Fax", count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        return tell(SendFax::tr("Fax not sent"),
                    SendFax::tr("The fax queue %1 refused the fax: %2")
                        .arg(queue->currentText(), QString::fromUtf8(cupsLastErrorString())),
                    1);
    return 0;
}
