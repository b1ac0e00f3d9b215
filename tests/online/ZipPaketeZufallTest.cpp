// Generated packages written by python's zipfile (tests/data/online/zip_pakete.py): plain ones,
// ones with forced ZIP64 headers and comments, ones rewritten into the ZIP64 form with the
// 0xFFFF/0xFFFFFFFF markers in any choice of the end record's and the directory's fields, and
// damaged ones. The package reader takes exactly the entries and bytes zipfile reads of every
// undamaged package; a damaged one it refuses with a German message or reads as it was packed,
// never with an entry changed.
#include "common/ZufallsSeed.h"
#include "online/UZipPaket.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool IstDeutscheZipMeldung(const QString& fehler)
{
    for (const char* anfang : {"ZIP-Datei ", "Das ZIP-Archiv ", "Eintrag "})
        if (fehler.startsWith(QLatin1String(anfang)))
            return true;
    return false;
}

// What the reader makes of the package: false with the German reason when it refuses it at
// opening or at an entry.
bool LiesPaketGanz(const QString& datei, QList<std::pair<QString, QByteArray>>& eintraege,
                   QString& fehler)
{
    eintraege.clear();
    TZipPaket paket;
    if (!paket.Oeffne(datei, fehler))
        return false;
    for (int i = 0; i < paket.Anzahl(); ++i) {
        QByteArray daten;
        if (!paket.IstOrdner(i) && !paket.Lies(i, daten, fehler, qint64(1) << 30))
            return false;
        eintraege.append({paket.Name(i), paket.IstOrdner(i) ? QByteArray() : daten});
    }
    return true;
}

} // namespace

TEST(ZipPaketeZufall, ReaderTakesWhatZipfileReadsAndNeverAChangedEntry)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const std::uint64_t seed = ZufallsSeed("LW_ZIP_SEED");
    const int faelle = ZufallsFaelle("LW_ZIP_FAELLE", 120);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(LW_TEST_DATA_DIR "/online/zip_pakete.py"), QString::number(seed),
                  QString::number(faelle), ordner.path()});
    ASSERT_TRUE(python.waitForFinished(-1));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile liste(ordner.filePath(QStringLiteral("pakete.json")));
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    const QJsonArray pakete = QJsonDocument::fromJson(liste.readAll()).array();
    ASSERT_EQ(pakete.size(), faelle);

    int gleich = 0, abgelehnt = 0, beschaedigtGelesen = 0;
    const auto eintraegeAus = [](const QJsonValue& liste) {
        QList<std::pair<QString, QByteArray>> r;
        for (const QJsonValue& e : liste.toArray()) {
            const QJsonArray paar = e.toArray();
            r.append(
                {paar.at(0).toString(), QByteArray::fromHex(paar.at(1).toString().toLatin1())});
        }
        return r;
    };
    const auto gleicheEintraege = [](const QList<std::pair<QString, QByteArray>>& gelesen,
                                     const QList<std::pair<QString, QByteArray>>& erwartet) {
        EXPECT_EQ(gelesen.size(), erwartet.size());
        for (int i = 0; i < std::min(gelesen.size(), erwartet.size()); ++i) {
            EXPECT_EQ(gelesen.at(i).first, erwartet.at(i).first) << "entry " << i;
            EXPECT_TRUE(gelesen.at(i).second == erwartet.at(i).second)
                << "entry " << i << " " << erwartet.at(i).first.toStdString() << ": "
                << gelesen.at(i).second.size() << " bytes read, " << erwartet.at(i).second.size()
                << " expected";
        }
    };
    for (int fall = 0; fall < pakete.size(); ++fall) {
        const QJsonObject p = pakete.at(fall).toObject();
        const QString datei = p.value(QStringLiteral("datei")).toString();
        const QString art = p.value(QStringLiteral("art")).toString();
        SCOPED_TRACE(testing::Message() << "LW_ZIP_SEED=" << seed << " package " << fall << " ("
                                        << art.toStdString() << "): " << datei.toStdString());
        const bool beschaedigt = art.contains(QStringLiteral("damaged"));
        const bool zipfileOk = p.value(QStringLiteral("ok")).toBool();
        const QList<std::pair<QString, QByteArray>> erwartet =
            eintraegeAus(p.value(QStringLiteral("eintraege")));
        QList<std::pair<QString, QByteArray>> gelesen;
        QString fehler;
        const bool ok = LiesPaketGanz(datei, gelesen, fehler);
        if (!beschaedigt) {
            // As written by zipfile, in either form: read by zipfile, unzip and the program alike
            // (unzip calls an empty package a warning).
            ASSERT_TRUE(zipfileOk);
            ASSERT_TRUE(p.value(QStringLiteral("unzip_ok")).toBool(true) || erwartet.isEmpty());
            ASSERT_TRUE(ok) << fehler.toStdString();
            gleicheEintraege(gelesen, erwartet);
            ++gleich;
        } else if (!ok) {
            // A damaged package may be refused (also where zipfile or unzip, which overlook
            // more, read it), but in German.
            EXPECT_TRUE(IstDeutscheZipMeldung(fehler)) << fehler.toStdString();
            ++abgelehnt;
        } else {
            // What is read of a damaged package is what was packed: no entry changed.
            gleicheEintraege(gelesen, eintraegeAus(p.value(QStringLiteral("original"))));
            ++beschaedigtGelesen;
        }
    }
    std::cout << "[ Pakete   ] " << gleich << " read as zipfile reads them; damaged: " << abgelehnt
              << " refused, " << beschaedigtGelesen << " read" << std::endl;
}
