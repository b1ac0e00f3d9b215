#include "core/UXMLHelper.h"
#include "sound/UAudioEventItems.h"

#include <gtest/gtest.h>

namespace {

QString Geschrieben(const TAudioEventItems& ebene)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    ebene.SaveToXML(xml);
    return xml.GetXMLText();
}

void Lade(TAudioEventItems& ebene, const char* wurzelInhalt)
{
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(QStringLiteral("<items>") + QString::fromUtf8(wurzelInhalt) +
                            QStringLiteral("</items>")));
    ebene.LoadFromXML(xml);
}

const char* const kEvent =
    "<AudioEventItem AudioID=\"9\" rbZufall=\"true\" Neu=\"x\"><AudioItem SprachText=\"Hallo\" "
    "AudioLevel=\"0\">9</AudioItem><Unbekannt /></AudioEventItem>";

} // namespace

TEST(AudioEventItems, KeepsWhatItReadsAndWritesNothingBeforeReading)
{
    TAudioEventItems ebene(QStringLiteral("Fa"));
    const QString leer = Geschrieben(ebene);
    EXPECT_FALSE(leer.contains(QStringLiteral("AudioEventItemVersion"))) << leer.toStdString();

    // Elements without a version element are not taken.
    Lade(ebene, kEvent);
    EXPECT_FALSE(ebene.IstGelesen());

    Lade(ebene, (std::string("<AudioEventItemVersion>V1</AudioEventItemVersion>") + kEvent +
                 "<Anderes />" + kEvent)
                    .c_str());
    EXPECT_EQ(ebene.AnzahlEvents(), 2);
    const QString text = Geschrieben(ebene);
    TAudioEventItems zweite(QStringLiteral("Global"));
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(text));
    zweite.LoadFromXML(xml);
    EXPECT_EQ(Geschrieben(zweite).toStdString(), text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Neu=\"x\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Unbekannt />")));
    EXPECT_FALSE(text.contains(QStringLiteral("Anderes")));

    // A version element without events empties the level, which then says so when written.
    Lade(ebene, "<AudioEventItemVersion>V1</AudioEventItemVersion>");
    EXPECT_EQ(ebene.AnzahlEvents(), 0);
    EXPECT_TRUE(Geschrieben(ebene).contains(QStringLiteral("AudioEventItemVersion")));
}
