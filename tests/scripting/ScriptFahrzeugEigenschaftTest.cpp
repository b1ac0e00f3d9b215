// lwGetPropValue: a car property read on the run's own connection, names compared without
// letter case, and an empty text when there is none.
#include "ScriptApiUmgebung.h"
#include "common/TempDataFolder.h"

#include "core/UDatabase2.h"
#include "scripting/UfsScriptHelper.h"

TEST(ScriptFahrzeugEigenschaft, PropertyOfACarIgnoringLetterCase)
{
    TTempDataFolder ordner;
    ASSERT_TRUE(ordner.IstBereit()) << ordner.Fehler().toStdString();
    ASSERT_TRUE(ordner.VerbindeDataModul2());
    ASSERT_TRUE(DataModul2->ExecStamm(QStringLiteral(
        "INSERT INTO CarData (CarName, Property, Value) VALUES ('Porsche 917', 'Motor', "
        "'Mabuchi'), ('Porsche 917', 'Reifen', 'Ortmann')")));
    TScriptApiUmgebung umgebung;
    TfsScriptHelper h;
    ASSERT_TRUE(h.KompiliereText(QStringLiteral(
        "begin lwShowMessage(lwGetPropValue('PORSCHE 917', 'motor') + '/' +"
        " lwGetPropValue('Porsche 917', 'Farbe') + '/' + lwGetPropValue('Ford', 'Motor')); end.")))
        << h.errorMsg().toStdString();
    ASSERT_TRUE(h.execute()) << h.errorMsg().toStdString();
    const auto m = AufgezeichneteMeldungen();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Meldung.Text, QStringLiteral("Mabuchi//"));
}
