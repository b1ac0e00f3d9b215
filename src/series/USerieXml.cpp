// The heat document of a series: after the store's "Info" one "Durchgang" element per heat.
#include "series/USerie.h"

#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "series/USerieXmlWerte.h"

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

QString SchadenOrt(const QString& serie, const QString& renntag, int nummer)
{
    return QStringLiteral("Serie \"%1\", Renntag \"%2\", Durchgang %3")
        .arg(serie, renntag)
        .arg(nummer);
}

// The lane of lane position `platz` as its starts name it: one lane 1..8 that no other
// position of the heat uses; 0 when they name none or several.
qint32 SpurAusStarts(const TRennList& d, int platz)
{
    // The set folds the position's starts into distinct lanes: three starts on lane 4 leave one
    // entry and the answer 4, while starts on lanes 4 and 5 leave two and the answer 0.
    QSet<qint32> spuren;
    for (const auto& e : d.Starts)
        if (e.Objekt->SteckPlatz == platz)
            spuren.insert(e.Objekt->Slot);
    if (spuren.size() != 1)
        return 0;
    const qint32 spur = *spuren.begin();
    // Refuses a lane another position already holds, so that no two positions share one. The
    // caller stores each answer in the heat before asking for the next position: if two positions
    // without a lane both point at lane 3, the one asked first gets it and the other gets 0.
    for (int p = 1; p <= 8; ++p)
        if (p != platz && d.AktiveSlots[p] == spur)
            return 0;
    return spur >= 1 && spur <= 8 ? spur : 0;
}

} // namespace

QStringList TSerie::LeseXML(TXMLHelper& xml, const QString& serienName)
{
    return LeseDokument(xml.Dokument().document_element(), serienName);
}

// Rebuilds the heats in document order and returns one line per damaged heat. Each heat runs
// through the same steps: its lane positions, its own reader, lanes recovered from its starts,
// then the log and the memory of the damage. The series' AktiveSlots, AnzahlSlots and CourseTyp
// serve as working values and are overwritten by each heat.
QStringList TSerie::LeseDokument(const pugi::xml_node& root, const QString& serienName,
                                 const QString& abgebrochen)
{
    // Inside the function: compiled in a batch with other files, a directive at file scope
    // would meet their own readers of the same names.
    using namespace seriexml;
    // Heat numbers are counted from the heats already present, so the old ones must go before the
    // first is read.
    LoescheDurchgaenge();
    QStringList meldung;
    // Looked up beforehand because a document that breaks off does so in its last heat, and the
    // note must land in that heat's context.
    pugi::xml_node letzter;
    for (const pugi::xml_node& e : root.children())
        if (e.type() == pugi::node_element && std::strcmp(e.name(), "Durchgang") == 0)
            letzter = e;
    for (const pugi::xml_node& e : root.children()) {
        if (e.type() == pugi::node_element && std::strcmp(e.name(), "Info") == 0)
            continue;
        if (e.type() != pugi::node_element || std::strcmp(e.name(), "Durchgang") != 0) {
            // Comments and unknown elements are kept whole. They come back after the last heat, so
            // their place between heats is not preserved.
            m_XmlRest.MerkeKnoten(e);
            continue;
        }
        // Created before the first value is read and alive until the end of this pass, so the
        // notes of one heat never mix with those of another.
        TSchadensKontext kontext;
        const QString renntag = LiesText(e, "Renntag");
        // The number is counted, not read from the document: the third heat of a race day becomes
        // number 3. This relies on each heat being added before the next is read.
        const int nummer = AnzahlDurchgaenge(renntag) + 1;
        if (!abgebrochen.isEmpty() && e == letzter)
            TSchadensKontext::Melde(
                QStringLiteral("das gespeicherte Dokument bricht in diesem Durchgang ab (%1)")
                    .arg(abgebrochen));
        // Left unclamped here so that the note shows the number as stored; the heat itself gets
        // the clamped one.
        const qint32 anzahl = LiesInt(e, "AnzahlRennen");
        if (anzahl < 0 || anzahl > MaxRennenImDurchgang)
            TSchadensKontext::Melde(QStringLiteral("AnzahlRennen %1 auf 0 bis %2 begrenzt")
                                        .arg(anzahl)
                                        .arg(MaxRennenImDurchgang));

        // The member still holds the previous heat's lanes. Without clearing, a heat with three
        // positions would inherit positions 4 to 8 from a longer one.
        AktiveSlots.Fuelle(0);
        // Clamped before the cast because quint8 would wrap: 256 would turn into 0 and -1 into
        // 255.
        CourseTyp = quint8(std::clamp(LiesInt(e, "CourseTyp"), 0, 255));
        // Every position keeps its place: a damaged one in the middle must not move the lanes
        // after it (and their starts) down by one.
        const pugi::xml_node spurenElement = e.child("AktiveSlots");
        QList<int> ohneSpur;
        int hoechster = 0;
        for (int p = 1; p <= 8; ++p) {
            const QByteArray name = "Slot" + QByteArray::number(p);
            // A missing and an empty attribute both give an empty string here. Either is skipped
            // for now; if a higher position follows, the gap check below notes it.
            if (!*spurenElement.attribute(name.constData()).value())
                continue;
            hoechster = p;
            // LiesInt notes text such as "abc" itself, but a readable 9 passes it without a note.
            // Comparing the count before and after adds the range note only in the second case, so
            // no value is reported twice.
            const qsizetype vorher = kontext.Schaeden.size();
            const qint32 spur = LiesInt(spurenElement, name.constData());
            if (spur >= 1 && spur <= 8) {
                AktiveSlots[p] = spur;
                continue;
            }
            if (kontext.Schaeden.size() == vorher)
                TSchadensKontext::Melde(
                    QStringLiteral("AktiveSlots Slot%1=\"%2\" (Spur 1 bis 8)").arg(p).arg(spur));
            ohneSpur << p;
        }
        // Finds gaps below the highest position: with only Slot1 and Slot3 present, position 2 is
        // noted. Positions already noted as damaged are left out.
        for (int p = 1; p < hoechster; ++p)
            if (AktiveSlots[p] == 0 && !ohneSpur.contains(p)) {
                TSchadensKontext::Melde(QStringLiteral("AktiveSlots ohne Slot%1").arg(p));
                ohneSpur << p;
            }
        // The highest position named, not the number of readable ones: Slot1 and Slot3 alone give
        // 3.
        AnzahlSlots = hoechster;

        auto d = std::make_unique<TRennList>();
        d->Renntag = renntag;
        d->Durchgang = nummer;
        d->AnzahlRennen = std::clamp(anzahl, 0, MaxRennenImDurchgang);
        d->AktiveSlots = AktiveSlots;
        d->AnzahlSlots = AnzahlSlots;
        d->CourseTyp = CourseTyp;
        d->LeseXML(e, spurenElement);
        // A lane list with no readable position (its attributes or its name lost) while starts
        // name positions: the writer never leaves one so. The positions come from the starts,
        // so that saving keeps every start read.
        if (hoechster == 0) {
            int platzAusStarts = 0;
            for (const auto& s : d->Starts)
                platzAusStarts = std::max(platzAusStarts, int(s.Objekt->SteckPlatz));
            if (platzAusStarts > 0) {
                TSchadensKontext::Melde(spurenElement
                                            ? QStringLiteral("AktiveSlots ohne Slot1 bis Slot8")
                                            : QStringLiteral("AktiveSlots fehlt"));
                // Every position up to the highest one is queued, since none has a lane yet. With
                // starts for positions 1 and 4 only, 2 and 3 are queued too and stay without a
                // lane.
                for (int p = 1; p <= platzAusStarts; ++p)
                    ohneSpur << p;
                d->AnzahlSlots = AnzahlSlots = platzAusStarts;
            }
        }
        // Has to follow the heat's own reader, because the lanes are derived from the starts it
        // loaded.
        for (int p : std::as_const(ohneSpur)) {
            d->AktiveSlots[p] = SpurAusStarts(*d, p);
            TSchadensKontext::Melde(
                d->AktiveSlots[p] > 0
                    ? QStringLiteral("Steckplatz %1 fährt auf Spur %2 (aus seinen Starts)")
                          .arg(p)
                          .arg(d->AktiveSlots[p])
                    : QStringLiteral("Steckplatz %1 bleibt ohne Spur").arg(p));
        }
        AktiveSlots = d->AktiveSlots;

        if (!kontext.Schaeden.isEmpty()) {
            const QString ort = SchadenOrt(serienName, renntag, nummer);
            for (const QString& schaden : std::as_const(kontext.Schaeden))
                LogSystem(ort + QStringLiteral(": beschädigter Wert ") + schaden +
                          QStringLiteral(" (als 0 gelesen oder übergangen; der gespeicherte "
                                         "Text bleibt, bis eine Änderung gespeichert wird)"));
            d->Schaden.Werte = kontext.Schaeden;
            // Writes the heat just read into a scratch document, so that the stored element is
            // remembered together with what the values read would be saved as. The lanes must be
            // filled in before this, or the second form would lack them.
            pugi::xml_document gelesen;
            d->SchreibeXML(gelesen);
            d->Schaden.Merke(e, gelesen.first_child());
            meldung << QStringLiteral("Renntag %1, Durchgang %2: %3")
                           .arg(renntag)
                           .arg(nummer)
                           .arg(kontext.Schaeden.join(QStringLiteral("; ")));
        }
        // Ownership moves to the series and d is empty afterwards, so everything that needs the
        // heat comes before.
        AddDurchgang(renntag, std::move(d));
    }
    return meldung;
}

void TSerie::SchreibeXML(TXMLHelper& xml) const
{
    pugi::xml_node root = xml.Dokument().document_element();
    // The heats are appended to an existing document element; without one nothing is written.
    if (!root)
        return;
    for (const auto& e : Durchgaenge)
        e.Objekt->SchreibeXML(root);
    m_XmlRest.SchreibeKnoten(root);
}

// Meant to run once the save is done. A heat changed since it was read has its damage record
// dropped, as its damaged text has been replaced; other heats keep theirs.
void TSerie::NachDemSpeichern(const QString& serienName)
{
    for (const auto& e : Durchgaenge) {
        TRennList& d = *e.Objekt;
        if (!d.IstGeaendertSeitDemLesen())
            continue;
        LogSystem(SchadenOrt(serienName, d.Renntag, d.Durchgang) +
                  QStringLiteral(": geändert gespeichert; die beschädigten Werte sind ersetzt."));
        d.Schaden.Vergiss();
    }
}
