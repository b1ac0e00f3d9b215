// A compiled script whose stored array bounds are out of range, as a damaged or hostile cache
// file may hold them: refused by the loader with its reason, without computing with the bounds
// first (under UBSan a bound near INT64_MIN would overflow their difference).
#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/TfsScript.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray Grenzen(qint64 low, qint64 high)
{
    QByteArray b(16, '\0');
    qToLittleEndian(low, b.data());
    qToLittleEndian(high, b.data() + 8);
    return b;
}

} // namespace

TEST(ScriptArrayGrenzen, StoredBoundsOutOfRangeAreRefusedCleanly)
{
    lwscript::TfsScript script;
    script.setText(QStringLiteral("var a: array[1..3] of Integer; begin a[2] := 7; end."));
    ASSERT_TRUE(script.compile()) << script.errorMsg().toStdString();
    const QByteArray form = lwscript::writeCompiledForm(*script.program());
    const qsizetype stelle = form.indexOf(Grenzen(1, 3));
    ASSERT_GE(stelle, 0);
    ASSERT_EQ(form.indexOf(Grenzen(1, 3), stelle + 1), -1);
    QString fehler;
    ASSERT_TRUE(lwscript::readCompiledForm(form, &fehler)) << fehler.toStdString();

    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const struct
    {
        qint64 Low, High;
    } faelle[] = {{kMin + 1, 3}, {kMin, kMax},  {1, kMax}, {-(qint64(1) << 40) - 1, 3},
                  {5, 3},        {0, 1'000'000}};
    for (const auto& fall : faelle) {
        QByteArray kaputt = form;
        kaputt.replace(stelle, 16, Grenzen(fall.Low, fall.High));
        lwscript::fixCompiledChecksum(kaputt);
        fehler.clear();
        EXPECT_FALSE(lwscript::readCompiledForm(kaputt, &fehler)) << fall.Low << ".." << fall.High;
        EXPECT_TRUE(fehler.contains(QStringLiteral("Array-Grenzen ungültig")))
            << fall.Low << ".." << fall.High << ": " << fehler.toStdString();
        lwscript::TfsScript geladen;
        EXPECT_FALSE(geladen.loadCompiled(kaputt)) << fall.Low << ".." << fall.High;
    }
}
