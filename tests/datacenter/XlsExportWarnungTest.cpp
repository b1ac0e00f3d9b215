// The property grid's .xls export of a value longer than a cell holds: the file keeps the first
// 32,767 characters and the user is told which row (with its property) and column were cut, as
// the text export tells of characters its code page lacks. The file reads back whole, its texts
// cut into CONTINUE records joined again.
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/UTabellenDatei.h"
#include "datacenter/ui/FrFahrzeugEigenschaften.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(XlsExportWarnung, ValueCutToTheCellLimitIsNamedByRowAndColumn)
{
    TProgrammUmgebung umgebung{true};
    ASSERT_TRUE(umgebung.IstBereit());
    ErzeugeCarDataConfig();
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    {
        TFrameFahrzeugEigenschaften frame;
        ASSERT_TRUE(frame.LadeVorlageUndZeige(QString(), QString()));
        const QString name = frame.PropGrid->item(3, 0)->text();
        frame.PropGrid->item(3, 1)->setText(QString(40000, QChar(0x263A)));
        frame.PropGrid->item(1, 1)->setText(QString(kXlsMaxText, QLatin1Char('k')));
        const QString datei = ordner.filePath(QStringLiteral("lang.xls"));
        frame.DateiWaehlen = [&](bool, QString& filter) {
            filter = QStringLiteral("XLS (*.xls)");
            return datei;
        };
        LoescheAufgezeichneteMeldungen();
        QTest::mouseClick(frame.btnExport, Qt::LeftButton);
        EXPECT_EQ(Meldungstexte(),
                  QStringList{QStringLiteral("Eine Zelle einer XLS-Datei fasst höchstens 32767 "
                                             "Zeichen; diese Texte stehen gekürzt in der "
                                             "Exportdatei:\nZeile 5 (%1), Spalte 2 (Wert): 40000 "
                                             "Zeichen")
                                  .arg(name)});

        QList<QStringList> zeilen;
        QString fehler;
        ASSERT_TRUE(LeseXlsTabelle(datei, zeilen, fehler)) << fehler.toStdString();
        ASSERT_GT(zeilen.size(), 4);
        EXPECT_EQ(zeilen.at(4).at(1), QString(kXlsMaxText, QChar(0x263A)));
        EXPECT_EQ(zeilen.at(2).at(1).size(), kXlsMaxText);
    }
    LoescheAufgezeichneteMeldungen();
    FreigebeCarDataConfig();
}
