// The tile loader reads pictures on its worker and hands each tile to the thread it lives on:
// the tile of each key is its own picture's; requests dropped before the worker took them give
// nothing; a loader that goes with requests waiting stops its worker and delivers nothing more.
#include "common/WarteBis.h"
#include "core/UKachelLader.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

QColor LaderFarbe(int i)
{
    return QColor::fromHsv(i * 29 % 360, 200, 220);
}

class KachelLaderThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.isValid());
        for (int i = 0; i < Bilder; ++i) {
            QImage bild(160, 120, QImage::Format_RGB32);
            bild.fill(LaderFarbe(i));
            ASSERT_TRUE(bild.save(Datei(i)));
        }
    }

    QString Datei(int i) const { return m_Ordner.filePath(QStringLiteral("bild%1.png").arg(i)); }

    tKachelAuftrag Auftrag(int i) const
    {
        tKachelAuftrag a;
        a.Datei = Datei(i);
        return a;
    }

    static constexpr int Bilder = 40;
    QTemporaryDir m_Ordner;
};

} // namespace

TEST_F(KachelLaderThreads, EachKeyGetsItsPictureOnTheLoadersThread)
{
    TKachelLader lader;
    QHash<quint64, QImage> angekommen;
    bool fremderThread = false;
    QObject::connect(&lader, &TKachelLader::Geladen, [&](quint64 schluessel, const QImage& k) {
        fremderThread = fremderThread || QThread::currentThread() != lader.thread();
        angekommen.insert(schluessel, k);
    });
    for (int i = 0; i < Bilder; ++i)
        lader.Anfordern(quint64(1000 + i), Auftrag(i));
    // Asking again for a waiting key reads it once.
    lader.Anfordern(quint64(1000 + Bilder - 1), Auftrag(Bilder - 1));
    ASSERT_TRUE(WarteBis([&] { return angekommen.size() == Bilder; }));
    EXPECT_FALSE(fremderThread);
    for (int i = 0; i < Bilder; ++i) {
        const QImage k = angekommen.value(quint64(1000 + i));
        ASSERT_EQ(k.size(), QSize(100, 100)) << i;
        EXPECT_EQ(QColor(k.pixel(50, 50)).name(), LaderFarbe(i).name()) << i;
    }
    EXPECT_EQ(lader.Wartend(), 0);
}

TEST_F(KachelLaderThreads, DroppedRequestsAndALoaderThatGoesDeliverNothingMore)
{
    int nachVerwerfen = 0;
    {
        TKachelLader lader;
        bool verworfen = false, markeDa = false;
        constexpr quint64 marke = 99999;
        QObject::connect(&lader, &TKachelLader::Geladen, [&](quint64 schluessel, const QImage&) {
            if (schluessel == marke)
                markeDa = true;
            else
                nachVerwerfen += verworfen ? 1 : 0;
        });
        for (int runde = 0; runde < 5; ++runde)
            for (int i = 0; i < Bilder; ++i)
                lader.Anfordern(quint64(runde * Bilder + i), Auftrag(i));
        EXPECT_LE(lader.Wartend(), TKachelLader::MaxWartend);
        lader.Verwerfen();
        verworfen = true;
        EXPECT_EQ(lader.Wartend(), 0);
        // Nothing read for the dropped list arrives, not even what the worker had taken or
        // read already and was still on its way.
        lader.Anfordern(marke, Auftrag(0));
        ASSERT_TRUE(WarteBis([&] { return markeDa; }));
        EXPECT_EQ(nachVerwerfen, 0);

        // Many waiting when the loader goes: the worker stops after the tile it reads.
        for (int i = 0; i < Bilder; ++i)
            lader.Anfordern(quint64(10000 + i), Auftrag(i));
    }
    const int vorher = nachVerwerfen;
    QCoreApplication::processEvents();
    EXPECT_EQ(nachVerwerfen, vorher) << "nothing arrives from a loader that is gone";
}
