// The qualifying dialog's grid of the last run: rows per slot in placing order with their
// times fastest first, a corrected time taken over changes the qualifying order, a struck-out
// time lets the next one count, text that is no number goes back, and a deleted driver's rows
// give nothing.
#include "series/SerienDialogUmgebung.h"

#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "series/URennList.h"
#include "series/ui/FrEditQualiErg.h"

#include <QTableWidget>

namespace {

class QualiErgebnisGrid : public SerienDialogUmgebung
{
protected:
    QualiErgebnisGrid()
    {
        TimerData->CourseTyp = 0;
        TimerData->CountOfSlots = 3;
        const char* namen[] = {"", "Anna", "Bernd", " "};
        for (int s = 1; s <= 3; ++s) {
            TimerData->Spuren[s] = s;
            FahrerData[s].FahrerID = s;
            FahrerData[s].FahrerName = QString::fromUtf8(namen[s]);
            TimerData->Slot[s] = tSlotData{};
        }
        // Bernd leads the placing order; Anna drove two counted laps.
        TimerData->Reihenfolge[1] = 2;
        TimerData->Reihenfolge[2] = 1;
        TimerData->Slot[1].BesteRunden[1] = 9000;
        TimerData->Slot[1].BesteRunden[2] = 9400;
        TimerData->Slot[2].BesteRunden[1] = 9200;
        TimerData->Slot[3].BesteRunden[1] = 8000; // no driver: no row
        m_Heat.AnzahlSlots = 3;
        m_Heat.AddUpdateQuali(QStringLiteral("Anna"), QStringLiteral("Audi"), 9000, 100000, 1);
        m_Heat.AddUpdateQuali(QStringLiteral("Bernd"), QStringLiteral("BMW"), 9200, 100000, 2);
    }
    ~QualiErgebnisGrid() override
    {
        for (int s = 1; s <= 8; ++s) {
            TimerData->Slot[s] = tSlotData{};
            TimerData->Reihenfolge[s] = 0;
            FahrerData[s] = tFahrerData{};
        }
    }

    static QStringList Zeilen(const QTableWidget& g)
    {
        QStringList r;
        for (int i = 0; i < g.rowCount(); ++i) {
            QString z;
            for (int c = 0; c < 3; ++c)
                z += g.item(i, c)->text() + QLatin1Char(' ');
            const bool box = g.item(i, 3)->flags() & Qt::ItemIsUserCheckable;
            r << z + (box ? QStringLiteral("[ ]") : QStringLiteral("-"));
        }
        return r;
    }
    QString Pole()
    {
        QString fahrer, fahrzeug;
        qint32 zeit = 0, tank = 0, spur = 0;
        m_Heat.GetQualiErgebnisSortiert(0, fahrer, fahrzeug, zeit, tank, spur);
        return fahrer + QLatin1Char('=') + QString::number(zeit);
    }

    TRennList m_Heat;
};

TEST_F(QualiErgebnisGrid, CorrectedTimeChangesTheOrderAndStruckOutTimeGivesTheNext)
{
    TFrameEditQualiErg frame(nullptr, &m_Heat);
    frame.Fuelle();
    QTableWidget& g = *frame.Grid;
    EXPECT_EQ(Zeilen(g), QStringList({"2 Bernd 9,200 -", "1 Anna 9,000 [ ]", "1 Anna 9,400 -"}));
    EXPECT_EQ(Pole(), QStringLiteral("Anna=9000"));

    // Anna's 9.0 s was a shortcut: corrected to 9.5 s, Bernd takes the pole.
    g.item(1, 2)->setText(QStringLiteral("9,5"));
    EXPECT_EQ(g.item(1, 2)->text(), QStringLiteral("9,500"));
    g.item(1, 2)->setText(QStringLiteral("neun"));
    EXPECT_EQ(g.item(1, 2)->text(), QStringLiteral("9,500")) << "no number: the text before";
    frame.Uebernehmen();
    EXPECT_EQ(Pole(), QStringLiteral("Bernd=9200"));
    qint32 zeit = 0, tank = 0;
    ASSERT_TRUE(m_Heat.QualiZeitVonFahrer(QStringLiteral("Anna"), zeit, tank));
    EXPECT_EQ(zeit, 9500);
    EXPECT_EQ(tank, 100000) << "the tank is kept";

    // Struck out, her next time counts.
    g.item(1, 3)->setCheckState(Qt::Checked);
    frame.Uebernehmen();
    ASSERT_TRUE(m_Heat.QualiZeitVonFahrer(QStringLiteral("Anna"), zeit, tank));
    EXPECT_EQ(zeit, 9400);

    // Her time deleted in the times list: the grid no longer gives her one.
    m_Heat.AddUpdateQuali(QStringLiteral("Anna"), QString(), 0, 0, 0);
    frame.LoescheFahrer(QStringLiteral("Anna"));
    EXPECT_EQ(g.item(2, 1)->text(), QString());
    frame.Uebernehmen();
    ASSERT_TRUE(m_Heat.QualiZeitVonFahrer(QStringLiteral("Anna"), zeit, tank));
    EXPECT_EQ(zeit, 0);
    EXPECT_EQ(Pole(), QStringLiteral("Bernd=9200"));
}

} // namespace
