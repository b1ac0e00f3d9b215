// What a settings write cut off by a crash leaves beside the file: at the next start every
// leftover copy is removed, or the one read back whole takes the place of a missing or
// unreadable file; nothing is mixed into a file that reads, and a running writer's copies stay.
#include "common/LogUmleitung.h"
#include "core/URegHelper.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

namespace {

// A has the value 1 here and 2 in the newer text, so the file's content tells afterwards which of
// the two it came from.
const QByteArray EinstellungenGanz = "[Software]\nA=1\n";
const QByteArray EinstellungenNeuer = "[Software]\nA=2\nB=neu\n";
// The newer text cut inside its last line. "B=n" still reads as a valid entry, so a parser alone
// would not notice that "eu" and the line end are lost.
const QByteArray EinstellungenAbgeschnitten = "[Software]\nA=2\nB=n";
// The section header lacks its closing bracket, which makes QSettings report a format error.
const QByteArray EinstellungenUnlesbar = "[Software\nA=1\n";

// A process id no process has (beyond any pid_max).
constexpr qint64 ToterProzess = 999999999;

struct TRestKopie
{
    const char* Art; // "neu" or "geprueft"
    // Goes into the copy's file name and decides whether its writer counts as still running.
    qint64 Pid;
    QByteArray Inhalt;
};

// Returns void because the ASSERT macros need it. The file is closed when f goes out of scope, so
// the content is on disk once the call returns.
void SchreibeEinstellungsDatei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(pfad);
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

} // namespace

TEST(EinstellungsReste, LeftoverCopiesAreRemovedOrTakenWholeNeverMixedIn)
{
    {
        // The unreadable fixture is one QSettings refuses.
        QTemporaryDir d;
        // If QSettings accepted this text, the case with the unreadable file below would prove
        // nothing.
        SchreibeEinstellungsDatei(d.filePath(QStringLiteral("x.ini")), EinstellungenUnlesbar);
        QSettings s(d.filePath(QStringLiteral("x.ini")), QSettings::IniFormat);
        s.allKeys();
        ASSERT_EQ(s.status(), QSettings::FormatError);
    }
    // The parent process stands for a running writer: it exists and is not the process under test.
    const qint64 laufend = qint64(::getppid());
    const struct
    {
        const char* Name;
        // No value means that registry.ini does not exist before the start.
        std::optional<QByteArray> Datei;
        std::vector<TRestKopie> Kopien;
        // No value means that there must be no registry.ini afterwards either.
        std::optional<QByteArray> DanachDatei;
        // Counts the hidden copies still in the folder. It is 2 for the running writer and 0 in
        // the other cases, whether a copy was taken or removed.
        int KopienDanach;
        // Text the system log must contain; a null pointer demands an empty log.
        const char* ImLog;
    } faelle[] = {
        {"file whole: both copies of a dead write go",
         EinstellungenGanz,
         {{"neu", ToterProzess, EinstellungenAbgeschnitten},
          {"geprueft", ToterProzess, EinstellungenNeuer}},
         EinstellungenGanz,
         0,
         "wurde entfernt"},
        {"file missing: the whole read-back copy is taken",
         std::nullopt,
         {{"geprueft", ToterProzess, EinstellungenNeuer}},
         EinstellungenNeuer,
         0,
         "war nicht vorhanden; die vollständige Kopie"},
        {"file missing: a cut read-back copy is not taken",
         std::nullopt,
         {{"geprueft", ToterProzess, EinstellungenAbgeschnitten}},
         std::nullopt,
         0,
         "wurde entfernt"},
        {"file missing: a scratch copy is never taken",
         std::nullopt,
         {{"neu", ToterProzess, EinstellungenNeuer}},
         std::nullopt,
         0,
         "wurde entfernt"},
        {"file unreadable: the whole read-back copy is taken",
         EinstellungenUnlesbar,
         {{"geprueft", ToterProzess, EinstellungenNeuer}},
         EinstellungenNeuer,
         0,
         "war nicht lesbar; die vollständige Kopie"},
        {"copies of a running writer stay",
         EinstellungenGanz,
         {{"neu", laufend, EinstellungenAbgeschnitten}, {"geprueft", laufend, EinstellungenNeuer}},
         EinstellungenGanz,
         2,
         nullptr},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        // Each case gets its own folder, so copies and log lines of one case cannot reach the
        // next.
        QTemporaryDir ordner;
        ASSERT_TRUE(ordner.isValid());
        TLogUmleitung log(ordner.path());
        const QString datei = ordner.filePath(QStringLiteral("registry.ini"));
        if (fall.Datei)
            SchreibeEinstellungsDatei(datei, *fall.Datei);
        int n = 0;
        // Builds the hidden names a settings write uses, numbered from 1. The first case gives
        // .registry.ini.neu-999999999-1 and .registry.ini.geprueft-999999999-2.
        for (const TRestKopie& k : fall.Kopien)
            SchreibeEinstellungsDatei(ordner.filePath(QStringLiteral(".registry.ini.%1-%2-%3")
                                                          .arg(QLatin1String(k.Art))
                                                          .arg(k.Pid)
                                                          .arg(++n)),
                                      k.Inhalt);

        // Created only after the file and its copies are in place, since they have to be there at
        // the start being tested.
        TRegHelper reg(datei);
        // Empty in every case, even when the file was missing or unreadable at the start.
        EXPECT_TRUE(reg.PruefeLesbarkeit().isEmpty());

        QFile f(datei);
        if (fall.DanachDatei) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), *fall.DanachDatei);
        } else {
            EXPECT_FALSE(f.exists());
        }
        // QDir::Hidden is needed because the names begin with a dot; without it the count would be
        // 0 whatever was left.
        EXPECT_EQ(QDir(ordner.path())
                      .entryList({QStringLiteral(".registry.ini.*")}, QDir::Files | QDir::Hidden)
                      .size(),
                  fall.KopienDanach);
        const QString zeilen = QString::fromUtf8(log.SystemLog());
        if (fall.ImLog) {
            EXPECT_TRUE(zeilen.contains(QString::fromUtf8(fall.ImLog))) << qPrintable(zeilen);
        } else {
            // Copies of a running writer are passed over without a log line.
            EXPECT_TRUE(zeilen.isEmpty()) << qPrintable(zeilen);
        }
        // An optional without a value never equals a text, so the cases with a missing file skip
        // this block.
        if (fall.Datei == EinstellungenUnlesbar) {
            // The unreadable file is kept aside, not overwritten.
            const QStringList gesichert =
                QDir(ordner.filePath(QStringLiteral("Backup"))).entryList(QDir::Files);
            ASSERT_EQ(gesichert.size(), 1);
            QFile alt(ordner.filePath(QStringLiteral("Backup/") + gesichert.first()));
            ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
            EXPECT_EQ(alt.readAll(), EinstellungenUnlesbar);
        }
    }
}
