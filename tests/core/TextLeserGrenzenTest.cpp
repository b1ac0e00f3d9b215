// The readers of user text files beyond the XML and CSV readers: package texts, the script
// catalogue, the property import, the designer's variable menu, the online design and the
// driver check read a small file and refuse one beyond their bound unread (a sparse file claims
// the size without taking the disk), with the bound in the German reason where it gives one.
#include "common/Meldungstexte.h"
#include "common/SpeicherAnstieg.h"
#include "core/UCsvBase.h"
#include "core/UDateiUtils.h"
#include "core/UXMLHelper.h"
#include "datacenter/UEigenschaftenImport.h"
#include "devices/UTreiberPruefung.h"
#include "online/UOnlineVariablen.h"
#include "screens/UDesignerElemente.h"
#include "scripting/UPaketDatei.h"
#include "scripting/UScriptKatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Each reader is wrapped to take a path and an error text and to return whether it read the file.
// The small file has to pass first: that shows the format is one the reader takes, so the refusal
// of the grown file can come from its size.
TEST(TextLeserGrenzen, ReadersTakeASmallFileAndRefuseOneBeyondTheirBoundUnread)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    // The udev check is given a folder, not a file name, so its rule file gets a folder apart from
    // the other test files.
    const QString regeln = ordner.filePath(QStringLiteral("udev"));
    ASSERT_TRUE(QDir().mkpath(regeln));
    const struct
    {
        const char* Name;
        QString Datei;
        qint64 Grenze;
        QByteArray Inhalt;
        const char* Grund; // the reason the reader names, nullptr: it says nothing
        std::function<bool(const QString&, QString&)> Lies;
    } leser[] = {
        {"package text", ordner.filePath(QStringLiteral("Info.txt")), GroessteTextDateiBytes,
         "Paket 1.0\n", "sie ist größer als 16 MB",
         [](const QString& d, QString& f) {
             TPaketText t;
             return LesePaketText(d, t, &f);
         }},
        {"script catalogue", ordner.filePath(QStringLiteral("Katalog.txt")), GroessteTextDateiBytes,
         "[1]\nprocedure lwA\n", "sie ist größer als 16 MB",
         [](const QString& d, QString& f) {
             TScriptKatalog k;
             return LeseScriptKatalog(d, k, &f);
         }},
        {"property import", ordner.filePath(QStringLiteral("Eigenschaften.txt")),
         GroessteCsvDateiBytes, "Motor=Flachanker\n", "sie ist größer als 64 MB",
         [](const QString& d, QString& f) {
             QList<TEigenschaftWert> zeilen;
             return LeseEigenschaftenDatei(d, TEigenschaftenFormat::Text, zeilen, f);
         }},
        {"variable menu", ordner.filePath(QStringLiteral("LapwerkVariablenHilfe.xml")),
         GroessteXmlDateiBytes, "<h><Variable text=\"position\" xmlIndex=\"1\"/></h>", nullptr,
         [](const QString& d, QString&) { return !LeseVariablenMenue(d).empty(); }},
        {"online design", ordner.filePath(QStringLiteral("onlinedef.xml")), GroessteXmlDateiBytes,
         "<online><webserverdef><item webserverbaselink=\"rennen.example.org\"/></webserverdef>"
         "</online>",
         "sie ist größer als 128 MB",
         [](const QString& d, QString& f) {
             // LadeOnlineDef returns just a bool, so its reason is taken from the recorded
             // messages. They are cleared first, so that value(0) is a message of this call, and
             // again afterwards, so that nothing is left for the next reader.
             LoescheAufgezeichneteMeldungen();
             TOnlineManager m;
             const bool ok = m.LadeOnlineDef(d);
             f = Meldungstexte().value(0);
             LoescheAufgezeichneteMeldungen();
             return ok;
         }},
        {"udev rule", regeln + QStringLiteral("/99-lapwerk.rules"), 1024 * 1024,
         "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"04d8\", ATTRS{idProduct}==\"0f01\", "
         "MODE=\"0666\"\n",
         nullptr,
         [regeln](const QString&, QString&) {
             // The path argument is unused: the check finds the rule file through its folder,
             // which the lambda holds by value.
             tTreiberPruefOrte orte;
             orte.UdevOrdner = {regeln};
             return PruefeUdevRegel(orte).Ok;
         }},
    };
    for (const auto& l : leser) {
        SCOPED_TRACE(l.Name);
        QFile f(l.Datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(l.Inhalt), l.Inhalt.size());
        f.close();
        QString fehler;
        EXPECT_TRUE(l.Lies(l.Datei, fehler)) << fehler.toStdString();

        // The same beginning, then zeros up to one byte beyond the bound.
        ASSERT_TRUE(f.resize(l.Grenze + 1));
        // A text left by the first read must not satisfy the checks on the reason below.
        fehler.clear();
        bool ok = true;
        const qint64 mb = SpeicherAnstiegMb([&] { ok = l.Lies(l.Datei, fehler); });
        EXPECT_FALSE(ok);
        // Without a Grund the refusal shows in the return value alone; otherwise the reason has to
        // name the file as well as the bound.
        if (l.Grund) {
            EXPECT_TRUE(fehler.contains(l.Datei)) << fehler.toStdString();
            EXPECT_TRUE(fehler.contains(QString::fromUtf8(l.Grund))) << fehler.toStdString();
        }
        // Loading a whole file at the 16, 64 or 128 MB bound before refusing it would push the
        // growth past 10 MB.
        if (SpeicherAnstiegOhneWerkzeug) {
            EXPECT_LT(mb, 10);
        }
        ASSERT_TRUE(QFile::remove(l.Datei));
    }
}

TEST(TextLeserGrenzen, BoundsBelowAMegabyteAreSaidInKilobytes)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    QFile f(ordner.filePath(QStringLiteral("klein.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 65537 bytes, one more than the bound of 65536, which is said as 64 KB.
    ASSERT_TRUE(f.resize(64 * 1024 + 1));
    f.close();
    QByteArray daten;
    EXPECT_EQ(LeseDateiBegrenztGrund(f.fileName(), 64 * 1024, daten),
              QStringLiteral("sie ist größer als 64 KB"));
    // A refusal hands out no part of the file.
    EXPECT_TRUE(daten.isEmpty());
    // The bound itself is still allowed: 65537 bytes against a bound of 65537 are read, and an
    // empty reason means success.
    EXPECT_TRUE(LeseDateiBegrenztGrund(f.fileName(), 64 * 1024 + 1, daten).isEmpty());
    EXPECT_EQ(daten.size(), 64 * 1024 + 1);
}
