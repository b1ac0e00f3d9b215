// Damaged or unwritable stores met at start: each is told (a German box or a line in the system
// log) and nothing that could be kept is lost.
#include "common/LogUmleitung.h"
#include "core/SessionUmgebung.h"
#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/UObjectSession.h"
#include "core/URegHelper.h"
#include "core/USchreibFehler.h"
#include "core/UXMLHelper.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioTools.h"

#include <QDir>
#include <QFile>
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
        EXPECT_FALSE(LogSystem(QStringLiteral("erste Zeile")));
        EXPECT_FALSE(LogSystem(QStringLiteral("zweite Zeile")));
    }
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
