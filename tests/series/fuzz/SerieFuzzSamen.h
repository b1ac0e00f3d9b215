// The seeds of the series-row fuzzing: the golden two-heat document as a row stores it, and
// rows damaged in every way the reader meets them: cut off in a heat, a start and a number; a
// number that is no number; a lane list without lanes; two starts on one lane position; a
// character XML cannot carry, as a reference and as itself; a name that is no XML name; a heat
// twice; a row of only the "Info" element.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

inline std::vector<QByteArray> SerieFuzzSamen(const QString& goldenDatei)
{
    QFile f(goldenDatei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The file is Latin-1; a row holds the text.
    const QByteArray heil = QString::fromLatin1(f.readAll()).toUtf8();
    const qsizetype finale = heil.indexOf("<Durchgang Renntag=\"Finale\"");
    const qsizetype zweiterStart = heil.indexOf("<RennNummer", heil.indexOf("<RennNummer") + 1);
    const auto ersetzt = [&](const char* alt, const char* neu) {
        return QByteArray(heil).replace(alt, neu);
    };
    std::vector<QByteArray> samen{
        heil,
        heil.left(finale + 60),
        heil.left(zweiterStart + 40),
        heil.left(heil.indexOf("Runden=\"22\"") + 9),
        ersetzt("Runden=\"23\"", "Runden=\"abc\""),
        ersetzt("Runden=\"23\"", "Runden=\"99999999999\""),
        ersetzt("<AktiveSlots Slot1=\"1\" Slot2=\"2\" Slot3=\"4\" />", "<AktiveSlots/>"),
        ersetzt("Slot=\"2\" SteckPlatz=\"2\" FahrerName=\"&#321;ukasz\"",
                "Slot=\"2\" SteckPlatz=\"1\" FahrerName=\"&#321;ukasz\""),
        ersetzt("FahrerName=\"Anna\"", "FahrerName=\"An&#1;na\""),
        ersetzt("FahrerName=\"Anna\"", "FahrerName=\"An\x02na\""),
        ersetzt("<Notiz Autor=", "<Notiz a&#1;=\"x\" Autor="),
        ersetzt("Regen ab Rennen 2", "Regen &#8; ab Rennen 2"),
        heil.left(finale) +
            heil.mid(heil.indexOf("<Durchgang"), finale - heil.indexOf("<Durchgang")) +
            heil.mid(finale),
        QByteArray("<items><Info typ=\"otSerieTSerie\" typid=\"5\"/></items>"),
        QByteArray(
            "<?xml version=\"1.0\"?><items><!-- a&#1; --><Durchgang Renntag=\"T\"/></items>"),
    };
    return samen;
}
