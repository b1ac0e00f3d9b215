// The heat document of a series: after the store's "Info" one "Durchgang" element per heat.
#include "series/USerie.h"

#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "series/USerieXmlWerte.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

using namespace seriexml;

void TSerie::LeseXML(TXMLHelper& xml)
{
    LoescheDurchgaenge();
    const pugi::xml_node root = xml.Dokument().document_element();
    for (const pugi::xml_node& e : root.children()) {
        if (e.type() == pugi::node_element && std::strcmp(e.name(), "Info") == 0)
            continue;
        if (e.type() != pugi::node_element || std::strcmp(e.name(), "Durchgang") != 0) {
            m_XmlRest.MerkeKnoten(e);
            continue;
        }
        const QString renntag = LiesText(e, "Renntag");
        const int nummer = AnzahlDurchgaenge(renntag) + 1;
        auto melde = [&](const QString& text) {
            LogSystem(QStringLiteral("Serie, Durchgang %1 am Renntag \"%2\": %3")
                          .arg(nummer)
                          .arg(renntag, text));
        };
        const qint32 anzahl = LiesInt(e, "AnzahlRennen");
        if (anzahl < 0 || anzahl > MaxRennenImDurchgang)
            melde(QStringLiteral("AnzahlRennen %1 auf 0 bis %2 begrenzt")
                      .arg(anzahl)
                      .arg(MaxRennenImDurchgang));

        AktiveSlots.Fuelle(0);
        AnzahlSlots = 0;
        CourseTyp = quint8(std::clamp(LiesInt(e, "CourseTyp"), 0, 255));
        const pugi::xml_node spurenElement = e.child("AktiveSlots");
        for (int p = 1; p <= 8; ++p) {
            const QByteArray name = "Slot" + QByteArray::number(p);
            if (!*spurenElement.attribute(name.constData()).value())
                continue;
            const qint32 spur = LiesInt(spurenElement, name.constData());
            if (spur < 1 || spur > 8) {
                melde(QStringLiteral("Spur %1 an Steckplatz %2 übergangen").arg(spur).arg(p));
                continue;
            }
            AktiveSlots[p] = spur;
            ++AnzahlSlots;
        }

        auto d = std::make_unique<TRennList>();
        d->Renntag = renntag;
        d->Durchgang = nummer;
        d->AnzahlRennen = std::clamp(anzahl, 0, MaxRennenImDurchgang);
        d->AktiveSlots = AktiveSlots;
        d->AnzahlSlots = AnzahlSlots;
        d->CourseTyp = CourseTyp;
        d->LeseXML(e, spurenElement);
        AddDurchgang(renntag, std::move(d));
    }
}

void TSerie::SchreibeXML(TXMLHelper& xml) const
{
    pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    for (const auto& e : Durchgaenge)
        e.Objekt->SchreibeXML(root);
    m_XmlRest.SchreibeKnoten(root);
}
