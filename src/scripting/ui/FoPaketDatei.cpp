/*
 * Reads a package file into a TPaketText, shows it in a modal TFormXMLEditor and, when editing is
 * allowed, writes the text back through a save handler of its own. The same art goes from reading
 * to checking and writing.
 */
#include "scripting/ui/FoPaketDatei.h"

#include "core/Meldungen.h"
#include "core/ui/FoXMLEditor.h"
#include "scripting/UPaketDatei.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bool ZeigePaketDatei(QWidget* owner, const QString& datei, bool nurLesen, const QString& titel)
{
    TPaketText art;
    QString fehler;
    if (!LesePaketText(datei, art, &fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    TFormXMLEditor dialog(owner, art.Text);
    dialog.setWindowTitle(titel.isEmpty() ? QFileInfo(datei).fileName() : titel);
    if (!art.Lesbar) {
        auto* hinweis = new QLabel(QStringLiteral("Die Datei ist kein gültiges XML: ") + art.Fehler,
                                   dialog.Inhalt);
        hinweis->setObjectName(QStringLiteral("lbXmlFehler"));
        hinweis->setWordWrap(true);
        static_cast<QVBoxLayout*>(dialog.Inhalt->layout())->insertWidget(0, hinweis);
    }
    const bool lesen = nurLesen || !art.Lesbar;
    if (lesen) {
        dialog.NurLesen();
        dialog.exec();
        return false;
    }
    bool gespeichert = false;
    // Dropping the button's other receivers leaves the handler below as the one that decides
    // whether a click closes the dialog.
    QObject::disconnect(dialog.btnSave, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(dialog.btnSave, &QPushButton::clicked, &dialog, [&] {
        QString meldung;
        const QString text = dialog.Text();
        // The check comes before the write, so text that fails it does not reach the file. Either
        // failure leaves the dialog open with the text still in it.
        if (!PaketXmlGueltig(art, text, &meldung) ||
            !SchreibePaketText(datei, art, text, &meldung)) {
            ZeigeFehler(meldung);
            return;
        }
        gespeichert = true;
        dialog.accept();
    });
    dialog.exec();
    return gespeichert;
}
