// Damaged or unwritable stores met at start: each is told (a German box or a line in the system
// log) and nothing that could be kept is lost.
#include "common/LogUmleitung.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"
#include "core/SessionUmgebung.h"
#include "core/UDateiUtils.h"
#include "core/UObjectSession.h"
#include "core/URegHelper.h"
#include "core/USchreibFehler.h"
#include "core/USpeichernBeimBeenden.h"
#include "core/UXMLHelper.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioTools.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QStringList Warnungen()
{
    QStringList texte;
    for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
        texte << m.Meldung.Text;
    return texte;
}

class BeschaedigteSpeicher : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        VergesseSchreibFehler();
    }
    void TearDown() override
    {
        VergesseSchreibFehler();
        SessionUmgebung::TearDown();
    }

    // A path below a plain file: nothing can be created there, not even by root.
    QString Unschreibbar(const QString& name)
    {
        const QString sperre = m_Tmp.filePath(QStringLiteral("datei"));
        QFile f(sperre);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return sperre + QLatin1Char('/') + name;
    }

    QTemporaryDir m_Tmp;
};

// The settings file and the system log on a disk that takes nothing: the user hears once per
// file which file it is, however often it is written.
TEST_F(BeschaedigteSpeicher, UnwritableFilesAreToldOncePerFile)
{
    const QString ini = Unschreibbar(QStringLiteral("registry.ini"));
    TRegHelper reg(ini);
    EXPECT_FALSE(reg.WriteString(QStringLiteral("\\Software\\Test"), QStringLiteral("a"),
                                 QStringLiteral("1")));
    EXPECT_FALSE(reg.WriteInteger(QStringLiteral("\\Software\\Test"), QStringLiteral("b"), 2));
    QStringList warnungen = Warnungen();
    ASSERT_EQ(warnungen.filter(QStringLiteral("konnte nicht geschrieben werden")).size(), 1)
        << warnungen.join(u'|').toStdString();
    EXPECT_TRUE(warnungen.filter(QStringLiteral("konnte nicht geschrieben werden"))
                    .first()
                    .contains(QStringLiteral("registry.ini")));

    LoescheAufgezeichneteMeldungen();
    const QString logOrdner = Unschreibbar(QStringLiteral("Daten"));
    {
        TLogUmleitung log(logOrdner);
        // Queued; the log's writer thread finds the disk full and tells the window thread.
        LogSystem(QStringLiteral("erste Zeile"));
        LogSystem(QStringLiteral("zweite Zeile"));
    }
    ASSERT_TRUE(WarteBis([&] {
        return !Warnungen().filter(QStringLiteral("konnte nicht geschrieben werden")).isEmpty();
    }));
    QCoreApplication::processEvents(); // a second warning would be posted by now
    warnungen = Warnungen().filter(QStringLiteral("konnte nicht geschrieben werden"));
    ASSERT_EQ(warnungen.size(), 1) << Warnungen().join(u'|').toStdString();
    EXPECT_TRUE(warnungen.first().contains(QStringLiteral("LogSystem.txt")));
}

// An unreadable current session is copied to "Backup" before the defaults replace it, and the
// user is told where the copy is.
TEST_F(BeschaedigteSpeicher, UnreadableSessionIsBackedUpBeforeTheDefaults)
{
    const QString kaputt = QStringLiteral("<items><RennbahnName>Keller</RennbahnName><Ren");
    TObjectDB db;
    ASSERT_TRUE(db.SpeichernXML(otRennSession, QString::fromLatin1(AktuelleSessionName), kaputt));
    LoescheAufgezeichneteMeldungen();

    EXPECT_TRUE(TObjRennSession().LadeAktuelleSession());
    const QString backup = m_Ordner.DatenPfad() + QStringLiteral("Backup");
    const QStringList dateien =
        QDir(backup).entryList({QStringLiteral("AktuelleSession_unlesbar_*.xml")}, QDir::Files);
    ASSERT_EQ(dateien.size(), 1);
    QFile kopie(backup + QLatin1Char('/') + dateien.first());
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kopie.readAll()), kaputt);
    const QStringList warnungen = Warnungen();
    ASSERT_EQ(warnungen.size(), 1) << warnungen.join(u'|').toStdString();
    EXPECT_TRUE(warnungen.first().contains(QStringLiteral("nicht lesbar")));
    EXPECT_TRUE(warnungen.first().contains(dateien.first()));

    // A readable session afterwards is read without a word.
    ASSERT_TRUE(TObjRennSession().SpeichereAktuelleSession());
    LoescheAufgezeichneteMeldungen();
    EXPECT_TRUE(TObjRennSession().LadeAktuelleSession());
    EXPECT_TRUE(Warnungen().isEmpty()) << Warnungen().join(u'|').toStdString();
}

// A damaged favourite-cars row is copied to "Backup" and told before the empty list can replace
// it at the next close; when no copy can be made, the row is not written over.
TEST_F(BeschaedigteSpeicher, UnreadableFavouritesAreBackedUpOrLeftAsTheyAre)
{
    const QString kaputt = QStringLiteral("<items><FahrerName Version=\"1\" FahrzeugName=\"Audi");
    TObjectDB db;
    ASSERT_TRUE(db.SpeichernXML(otFahrzeugFavo, QStringLiteral("FahrzeugFavo"), kaputt));
    TFahrzeugFavoFahrer& favo = *GlobalData->FahrzeugFavoFahrer;
    const QString backup = m_Ordner.DatenPfad() + QStringLiteral("Backup");
    const auto gespeichert = [&db] {
        QString text;
        db.Laden(otFahrzeugFavo, QStringLiteral("FahrzeugFavo"), text);
        return text;
    };

    // No copy possible (a file where the folder belongs): told, and the row stays.
    ASSERT_TRUE(QDir(backup).removeRecursively());
    {
        QFile sperre(backup);
        ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    }
    LoescheAufgezeichneteMeldungen();
    favo.Laden();
    QStringList warnungen = Warnungen();
    ASSERT_EQ(warnungen.size(), 1) << warnungen.join(u'|').toStdString();
    EXPECT_TRUE(warnungen.first().contains(QStringLiteral("Fahrzeug-Favoriten sind nicht lesbar")));
    EXPECT_TRUE(warnungen.first().contains(QStringLiteral("nicht gesichert werden")));
    favo.SetzeFavorit(QStringLiteral("Anna"), QStringLiteral("Porsche"), 1, 1);
    EXPECT_TRUE(favo.Speichern());
    EXPECT_EQ(gespeichert(), kaputt);
    ASSERT_TRUE(QFile::remove(backup));

    // With the folder free the text is copied first, then the new list is stored.
    LoescheAufgezeichneteMeldungen();
    favo.Laden();
    EXPECT_EQ(favo.Anzahl(), 0);
    const QStringList dateien =
        QDir(backup).entryList({QStringLiteral("FahrzeugFavo_unlesbar_*.xml")}, QDir::Files);
    ASSERT_EQ(dateien.size(), 1);
    QFile kopie(backup + QLatin1Char('/') + dateien.first());
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kopie.readAll()), kaputt);
    warnungen = Warnungen();
    ASSERT_EQ(warnungen.size(), 1) << warnungen.join(u'|').toStdString();
    EXPECT_TRUE(warnungen.first().contains(dateien.first()));
    favo.SetzeFavorit(QStringLiteral("Anna"), QStringLiteral("Porsche"), 1, 1);
    ASSERT_TRUE(favo.Speichern());
    EXPECT_TRUE(gespeichert().contains(QStringLiteral("Porsche")));
    LoescheAufgezeichneteMeldungen();
    favo.Laden();
    EXPECT_EQ(favo.Anzahl(), 1);
    EXPECT_TRUE(Warnungen().isEmpty()) << Warnungen().join(u'|').toStdString();
}

// A settings file QSettings cannot parse (it would write back only the part it understood),
// and a folder in its place: the user reads that it could not be read, never that the disk is
// full; a file is copied to "Backup/" beside it before the first write, a folder is left alone.
TEST_F(BeschaedigteSpeicher, UnreadableSettingsFileIsToldAsUnreadableAndCopiedFirst)
{
    const QString ini = m_Tmp.filePath(QStringLiteral("registry.ini"));
    const QByteArray kaputt("[Software/LapwerkV2/Einstellungen\nSkin=Nacht\n\x01\x02[[");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kaputt);
    }
    ASSERT_EQ(::RegHelper, nullptr);
    ErzeugeRegHelper(ini);
    ASSERT_TRUE(WarteBis([] { return !Warnungen().isEmpty(); }));
    EXPECT_TRUE(
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("Spur"), QStringLiteral("3")));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("Spur")), QStringLiteral("3"));
    FreigebeRegHelper();
    QStringList warnungen = Warnungen();
    ASSERT_EQ(warnungen.size(), 1) << warnungen.join(u'|').toStdString();
    EXPECT_TRUE(warnungen.first().contains(QStringLiteral("konnte nicht gelesen werden")));
    EXPECT_TRUE(warnungen.first().contains(QStringLiteral("Formatfehler")));
    EXPECT_FALSE(warnungen.first().contains(QStringLiteral("geschrieben")));
    const QStringList kopien = QDir(m_Tmp.filePath(QStringLiteral("Backup")))
                                   .entryList({QStringLiteral("registry_unlesbar_*.ini")});
    ASSERT_EQ(kopien.size(), 1);
    EXPECT_TRUE(warnungen.first().contains(kopien.first()));
    QFile kopie(m_Tmp.filePath(QStringLiteral("Backup/")) + kopien.first());
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), kaputt);

    // The same file, now written by the program, reads without a word.
    LoescheAufgezeichneteMeldungen();
    {
        TRegHelper wieder(ini);
        EXPECT_TRUE(wieder.PruefeLesbarkeit().isEmpty());
    }

    const QString ordner = m_Tmp.filePath(QStringLiteral("ordner.ini"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    TRegHelper reg(ordner);
    EXPECT_FALSE(reg.WriteString(RegKeyEinstellungen, QStringLiteral("Spur"), QStringLiteral("3")));
    EXPECT_FALSE(reg.WriteInteger(RegKeyEinstellungen, QStringLiteral("Spur"), 4));
    ASSERT_TRUE(WarteBis([] { return !Warnungen().isEmpty(); }));
    QCoreApplication::processEvents();
    warnungen = Warnungen();
    ASSERT_EQ(warnungen.size(), 1) << warnungen.join(u'|').toStdString();
    EXPECT_TRUE(warnungen.first().contains(QStringLiteral("konnte nicht gelesen werden")));
    EXPECT_TRUE(warnungen.first().contains(QStringLiteral("Ordner")));
    EXPECT_TRUE(QFileInfo(ordner).isDir());
}

// A full disk at close: both stores are named to the user in one German box and keep the copy
// stored last. The database is held to its size, so every growing write fails as on a full
// disk ("database or disk is full").
TEST_F(BeschaedigteSpeicher, FullDiskAtCloseNamesTheStoresAndKeepsTheLastCopy)
{
    GlobalData->Session.RennbahnName = QStringLiteral("Keller");
    GlobalData->FahrzeugFavoFahrer->SetzeFavorit(QStringLiteral("Anna"), QStringLiteral("Audi"), 1,
                                                 1);
    EXPECT_TRUE(SpeichereBeimBeenden().isEmpty());
    EXPECT_TRUE(Warnungen().isEmpty()) << Warnungen().join(u'|').toStdString();

    GlobalData->Session.RennbahnName = QString(200000, u'x');
    for (int i = 0; i < 3000; ++i)
        GlobalData->FahrzeugFavoFahrer->SetzeFavorit(QStringLiteral("Fahrer %1").arg(i),
                                                     QStringLiteral("Auto %1").arg(i), 1, 1);
    QSqlQuery q(DataModul2->ZConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
    const int seiten = q.value(0).toInt();
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(seiten)));
    LoescheAufgezeichneteMeldungen();
    const QStringList fehler = SpeichereBeimBeenden();
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));

    ASSERT_EQ(fehler.size(), 2) << fehler.join(u'|').toStdString();
    const auto meldungen = AufgezeichneteMeldungen();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen.front().Meldung.Art, maFehler);
    const QString text = meldungen.front().Meldung.Text;
    for (const char* teil : {"die aktuelle Session", "die Fahrzeug-Favoriten", "full",
                             "Die zuletzt gespeicherte Fassung bleibt erhalten"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(teil))) << teil << "\n" << text.toStdString();
    // A failed write is not named with the driver's words of a failed read.
    EXPECT_FALSE(text.contains(QStringLiteral("Unable to fetch row"))) << text.toStdString();

    // The rows hold what was stored before.
    QString session, favo;
    TObjectDB db;
    ASSERT_TRUE(db.Laden(otRennSession, QString::fromLatin1(AktuelleSessionName), session));
    EXPECT_TRUE(session.contains(QStringLiteral(">Keller<"))) << session.left(300).toStdString();
    ASSERT_TRUE(db.Laden(otFahrzeugFavo, QStringLiteral("FahrzeugFavo"), favo));
    EXPECT_TRUE(favo.contains(QStringLiteral("Audi")));
    EXPECT_FALSE(favo.contains(QStringLiteral("Fahrer 1")));
}

// Audio assignments from a stored document: numbers out of range are refused with a log line
// and the rest of the document is read; sound names never lead out of the sound folder.
TEST_F(BeschaedigteSpeicher, AudioAssignmentsStayInTheirRangesAndTheSoundFolder)
{
    TLogUmleitung log(m_Tmp.path());
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(QStringLiteral(
        "<items><AudioEventItemVersion>V1</AudioEventItemVersion>"
        "<AudioEventItem AudioID=\"200\"><AudioItem SoundFile=\"a.wav\">200</AudioItem>"
        "</AudioEventItem>"
        "<AudioEventItem AudioID=\"1\">"
        "<AudioItem SoundFile=\"fremd.wav\">7</AudioItem>"
        "<AudioItem SoundFile=\"laut.wav\" AudioLevel=\"5000\" cbNks=\"9\" "
        "cbRennModus=\"-2\">1</AudioItem>"
        "<AudioItem SoundFile=\"gut.wav\" AudioLevel=\"400\" cbNks=\"2\">1</AudioItem>"
        "</AudioEventItem></items>")));
    TAudioEventItems ebene(QStringLiteral("Global"));
    ebene.LoadFromXML(xml);
    const TAudioEventItem* runde = ebene.FindByNumber(1);
    ASSERT_NE(runde, nullptr);
    ASSERT_EQ(runde->ItemCount(), 2) << "the foreign item is refused, the others kept";
    const TAudioItem& laut = *runde->Items().at(0);
    EXPECT_EQ(laut.SoundFile, QStringLiteral("laut.wav"));
    EXPECT_EQ(laut.AudioLevel, 1000);
    EXPECT_EQ(laut.cbNks, 0);
    EXPECT_EQ(laut.cbRennModus, 0);
    const TAudioItem& gut = *runde->Items().at(1);
    EXPECT_EQ(gut.AudioLevel, 400);
    EXPECT_EQ(gut.cbNks, 2);
    const QString zeilen = QString::fromUtf8(log.SystemLog());
    for (const char* teil : {"\"200\"", "Nummer 7", "AudioLevel=5000", "cbNks=9", "cbRennModus=-2"})
        EXPECT_TRUE(zeilen.contains(QLatin1String(teil))) << teil << "\n" << zeilen.toStdString();

    // Sound names resolve inside "Sounds" only.
    const QString sounds = m_Ordner.DatenPfad() + QStringLiteral("Sounds/");
    QDir().mkpath(sounds + QStringLiteral("Unter"));
    for (const QString& datei : {sounds + QStringLiteral("Unter/Ton.wav"),
                                 m_Ordner.DatenPfad() + QStringLiteral("aussen.wav")}) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct
    {
        QString Name;
        bool Gefunden;
    } faelle[] = {
        {QStringLiteral("Unter/Ton.wav"), true},
        {QStringLiteral("unter\\ton.WAV"), true},
        {QStringLiteral("../aussen.wav"), false},
        {m_Ordner.DatenPfad() + QStringLiteral("aussen.wav"), false},
        {QStringLiteral("C:\\Windows\\ding.wav"), false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(!TAudioTools::SoundPfad(f.Name).isEmpty(), f.Gefunden) << f.Name.toStdString();
}

} // namespace
