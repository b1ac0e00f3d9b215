// The export window over a list view, and the statistics centre's track chooser.
#include "core/ProgrammUmgebung.h"
#include "statistics/ui/FoExport.h"
#include "statistics/ui/FrStatistikCenter2.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QTreeWidget* Liste(QWidget* eltern)
{
    auto* liste = new QTreeWidget(eltern);
    liste->setHeaderLabels(
        {QStringLiteral("Platz "), QStringLiteral("Fahrer"), QStringLiteral("Strafpunkte")});
    liste->addTopLevelItem(new QTreeWidgetItem(
        {QStringLiteral("1"), QStringLiteral("Müller; Hans"), QStringLiteral("3")}));
    liste->addTopLevelItem(new QTreeWidgetItem(
        {QStringLiteral("2"), QStringLiteral("\"Flitzer\"\tB"), QStringLiteral("0")}));
    return liste;
}

TEST(ExportWindow, WritesTheTickedColumnsAsCsvOrText)
{
    TFormExport fenster;
    QTreeWidget* liste = Liste(&fenster);
    fenster.Prepare(QStringLiteral("Strafpunkte"), liste);
    EXPECT_EQ(fenster.lbSpalten->count(), 3);
    EXPECT_TRUE(fenster.edDatei->text().endsWith(QStringLiteral("Strafpunkte.csv")));

    EXPECT_EQ(fenster.ErzeugeZeilen(TFormExport::fmCSV),
              QStringList({QStringLiteral("Platz;Fahrer;Strafpunkte"),
                           QStringLiteral("1;\"Müller; Hans\";3"),
                           QStringLiteral("2;\"\"\"Flitzer\"\"\tB\";0")}));
    fenster.lbSpalten->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(fenster.ErzeugeZeilen(TFormExport::fmText),
              QStringList({QStringLiteral("Platz\tFahrer"), QStringLiteral("1\tMüller; Hans"),
                           QStringLiteral("2\t\"Flitzer\" B")}));

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("liste.csv"));
    QString fehler;
    ASSERT_TRUE(fenster.Exportiere(TFormExport::fmCSV, datei, &fehler)) << qPrintable(fehler);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("Platz;Fahrer\n1;\"Müller; Hans\"\n2;\"\"\"Flitzer\"\"\tB\"\n"));

    const QString unmoeglich = ordner.filePath(QStringLiteral("fehlt/liste.csv"));
    EXPECT_FALSE(fenster.Exportiere(TFormExport::fmCSV, unmoeglich, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Datei: %1 konnte nicht geschrieben werden").arg(unmoeglich));
    EXPECT_FALSE(QFile::exists(unmoeglich));
}

TEST(StatistikCenter, TrackChooserKeepsTheLastChoice)
{
    TProgrammUmgebung u(true);
    for (const auto& [name, aktiv] : {std::pair{"Keller", 1}, {"Dachboden", 1}, {"Alt", 0}})
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("insert into CourseItems (Course, Activ) values (:C, :A)"),
            {{QStringLiteral("C"), QString::fromLatin1(name)}, {QStringLiteral("A"), aktiv}}));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("StatistikRennbahn"),
                      QStringLiteral("Keller"));

    TFrameStatistikCenter2 center(nullptr);
    center.ErzeugeBaum();
    QStringList bahnen;
    for (int i = 0; i < center.cbRennbahn->count(); ++i)
        bahnen << center.cbRennbahn->itemText(i);
    EXPECT_EQ(bahnen, QStringList({QStringLiteral(" "), QStringLiteral("Dachboden"),
                                   QStringLiteral("Keller")}));
    EXPECT_EQ(center.Rennbahn(), QStringLiteral("Keller"));

    center.cbRennbahn->setCurrentIndex(0);
    center.ZeigeStatistik();
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("StatistikRennbahn")),
              QStringLiteral(" "));
}

} // namespace
