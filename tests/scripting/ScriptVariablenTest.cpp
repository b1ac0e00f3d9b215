// The store of typed script variables: conversions between the types, keys without letter
// case, packages, the race-screen setters and the package variables of an add-on.
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "scripting/UfsVariablenManager.h"

#include <gtest/gtest.h>

namespace {

const QString P = QStringLiteral("/daten/AddOn/G/P");

// Storing converts the given value to the variable's existing type and never changes that type. A
// value that cannot be converted leaves the old one in place.
TEST(ScriptVariablen, ConversionTableGivenValueIntoEachType)
{
    // Each case: a variable created with `typ`, set to `alt`, then given a value; what the
    // variable holds afterwards, read as text.
    enum Gegeben { Text, Ganz, Gleit };
    // Only the one of text, ganz and gleit that art selects is used in a case. Text for a Float
    // may have a comma or a point, but reads back with a comma: 3.5 becomes "3,5". Floats going
    // into an Integer are rounded, 2.5 to 2 and 3.6 to 4, while 1e12 does not fit into 32 bits and
    // leaves the 9.
    const struct
    {
        const char* name;
        const char* typ;
        const char* alt;
        Gegeben art;
        const char* text;
        qint32 ganz;
        double gleit;
        const char* erwartet;
    } faelle[] = {
        {"text into String", "String", "", Text, "3.5 km", 0, 0, "3.5 km"},
        {"text 3,5 into Float", "Float", "1", Text, "3,5", 0, 0, "3,5"},
        {"text 3.5 into Float", "Float", "1", Text, "3.5", 0, 0, "3,5"},
        {"text abc into Float keeps the old value", "Float", "1,25", Text, "abc", 0, 0, "1,25"},
        {"text 42 into Integer", "Integer", "7", Text, " 42", 0, 0, "42"},
        {"text abc into Integer keeps the old value", "Integer", "7", Text, "abc", 0, 0, "7"},
        {"text 3,5 into Integer keeps the old value", "Integer", "7", Text, "3,5", 0, 0, "7"},
        {"whole number into String", "String", "", Ganz, "", -12, 0, "-12"},
        {"whole number into Float", "Float", "", Ganz, "", 3, 0, "3"},
        {"float into String", "String", "", Gleit, "", 0, 0.1, "0,1"},
        {"large float into String", "String", "", Gleit, "", 0, 1e20, "1E20"},
        {"small float into String", "String", "", Gleit, "", 0, 1.5e-7, "1,5E-7"},
        {"float 2.5 into Integer rounds to even", "Integer", "", Gleit, "", 0, 2.5, "2"},
        {"float 3.6 into Integer", "Integer", "", Gleit, "", 0, 3.6, "4"},
        {"float beyond 32 bits into Integer keeps the old value", "Integer", "9", Gleit, "", 0,
         1e12, "9"},
    };
    for (const auto& f : faelle) {
        // Every case starts with an empty store, because AddVar refuses a key that already exists
        // and the type of the previous case would remain.
        TfsVariablenManager m;
        ASSERT_TRUE(m.AddVar(P, QStringLiteral("v"), QLatin1String(f.typ))) << f.name;
        // The old value is set as text too, so it passes through the same conversion: "1,25"
        // becomes a Float before the case proper begins. An empty alt skips this step.
        if (*f.alt)
            m.SetStringVar(P, QStringLiteral("v"), QLatin1String(f.alt));
        switch (f.art) {
        case Text:
            m.SetStringVar(P, QStringLiteral("v"), QLatin1String(f.text));
            break;
        case Ganz:
            m.SetIntegerVar(P, QStringLiteral("v"), f.ganz);
            break;
        case Gleit:
            m.SetFloatVar(P, QStringLiteral("v"), f.gleit);
            break;
        }
        QString text;
        // Reading everything back as text lets one column of expected values serve all three
        // types.
        ASSERT_TRUE(m.GetStringVar(P, QStringLiteral("v"), text)) << f.name;
        EXPECT_EQ(text, QLatin1String(f.erwartet)) << f.name;
        EXPECT_EQ(m.GetVarTyp(P, QStringLiteral("v")),
                  TfsVariablenManager::TypFromText(QLatin1String(f.typ)))
            << f.name << ": the type stays";
    }
}

TEST(ScriptVariablen, ReadingConvertsAndLeavesTheOutputOnFailure)
{
    TfsVariablenManager m;
    const QString v = QStringLiteral("v");
    qint32 ganz = -1;
    double gleit = -1;
    QString text = QStringLiteral("x");
    // A variable that does not exist gives false, and the caller's output keeps what it held; -1
    // and "x" are there to make an unwanted write visible.
    EXPECT_FALSE(m.GetIntegerVar(P, v, ganz));
    EXPECT_FALSE(m.GetStringVar(P, v, text));
    EXPECT_EQ(ganz, -1);
    EXPECT_EQ(text, QStringLiteral("x"));

    // A number set into a variable first created as text stays text and reads as a number.
    m.SetStringVar(P, v, QStringLiteral("a"));
    m.SetIntegerVar(P, v, 17);
    EXPECT_EQ(m.GetVarTyp(P, v), fsTypString);
    ASSERT_TRUE(m.GetIntegerVar(P, v, ganz));
    EXPECT_EQ(ganz, 17);
    // A text variable read as a float takes the decimal comma only.
    m.SetStringVar(P, v, QStringLiteral("2,5"));
    ASSERT_TRUE(m.GetFloatVar(P, v, gleit));
    EXPECT_DOUBLE_EQ(gleit, 2.5);
    // The result tells whether the variable exists, not whether its text was a number: for "abc"
    // and "2.5" both reads return true and leave the output alone. So gleit is put back to -1
    // first, and ganz still holds the 17 read above. A caller should preset its output. Storing
    // "2.5" into a Float variable, by contrast, does convert.
    gleit = -1;
    for (const char* keineZahl : {"abc", "2.5"}) {
        m.SetStringVar(P, v, QLatin1String(keineZahl));
        EXPECT_TRUE(m.GetFloatVar(P, v, gleit)) << keineZahl;
        EXPECT_EQ(gleit, -1) << keineZahl;
        EXPECT_TRUE(m.GetIntegerVar(P, v, ganz)) << keineZahl;
        EXPECT_EQ(ganz, 17) << keineZahl;
    }

    m.SetFloatVar(P, QStringLiteral("f"), 2.5);
    ASSERT_TRUE(m.GetIntegerVar(P, QStringLiteral("f"), ganz));
    // Reading a Float as a whole number gives 2 for 2.5, the same result as storing 2.5 into an
    // Integer variable.
    EXPECT_EQ(ganz, 2);
    m.SetIntegerVar(P, QStringLiteral("i"), 5);
    ASSERT_TRUE(m.GetFloatVar(P, QStringLiteral("i"), gleit));
    EXPECT_EQ(gleit, 5.0);
}

TEST(ScriptVariablen, KeysIgnoreCaseAndPackagesAreRemovedExactly)
{
    TfsVariablenManager m;
    m.SetIntegerVar(P, QStringLiteral("Zaehler"), 1);
    m.SetIntegerVar(P, QStringLiteral("ZAEHLER"), 2);
    // The second call found the entry made by the first, so there is one variable and its value is
    // now 2.
    EXPECT_EQ(m.Count(), 1);
    // The package part of the key ignores case as well, and asking for another type does not
    // replace the existing variable.
    EXPECT_FALSE(m.AddVar(P.toLower(), QStringLiteral("zaehler"), QStringLiteral("String")));
    const auto v = m.FindVar(P, QStringLiteral("zaehler"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->IntegerValue, 2);
    EXPECT_EQ(v->VarName, QStringLiteral("Zaehler")) << "the first spelling is kept";

    m.SetStringVar(QStringLiteral("/daten/AddOn/G/Q"), QStringLiteral("x"), QStringLiteral("q"));
    // Lookup ignores case but removal does not: the upper-case package matches nothing and both
    // variables stay. The exact spelling then removes the one of P and leaves the one of Q.
    m.RemovePackage(P.toUpper());
    EXPECT_EQ(m.Count(), 2) << "removing compares the package exactly";
    m.RemovePackage(P);
    EXPECT_EQ(m.Count(), 1);
    EXPECT_FALSE(m.FindVar(P, QStringLiteral("Zaehler")));
    // A missing variable is reported as fsTypString, so the type alone cannot show that a variable
    // exists; FindVar can.
    EXPECT_EQ(m.GetVarTyp(P, QStringLiteral("Zaehler")), fsTypString);
    // A removed variable can be made again with another type.
    EXPECT_TRUE(m.AddVar(P, QStringLiteral("Zaehler"), QStringLiteral("combo")));
    // The type name combo is stored as an Integer.
    EXPECT_EQ(m.GetVarTyp(P, QStringLiteral("Zaehler")), fsTypInteger);
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
}

TEST(ScriptVariablen, RaceScreenSettersBindSlotsGroupsAndBarColours)
{
    TfsVariablenManager m;
    m.SetRBSBarColor(QStringLiteral("balken"), 3, 0xFF0000);
    // The colour call came first and fixed the type as Integer, so the text "55" is converted and
    // lands in IntegerValue. The slot becomes part of the package name: slot 3 is found under
    // GlobalPackageXXX3.
    m.SetRBSStringVar(QStringLiteral("balken"), 3, QStringLiteral("55"));
    auto v = m.FindVar(QStringLiteral("GlobalPackageXXX3"), QStringLiteral("balken"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Typ, fsTypInteger) << "the colour setter creates an Integer variable";
    EXPECT_EQ(v->IntegerValue, 55);
    EXPECT_TRUE(v->HatBarColor);
    EXPECT_EQ(v->BarColor, 0xFF0000);
    EXPECT_EQ(v->Nummer, 3);

    m.SetRBSFloatVar(QStringLiteral("zeit"), 2, 1.5);
    v = m.FindVar(QStringLiteral("GlobalPackageXXX2"), QStringLiteral("zeit"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Typ, fsTypFloat);
    // No colour was set for this variable, and HatBarColor records that separately from the colour
    // value.
    EXPECT_FALSE(v->HatBarColor);

    m.SetSortedVarG(QStringLiteral("10"), 4, 1);
    m.SetSortedVarG(QStringLiteral("11"), 4, 1);
    m.SetSortedVarG(QStringLiteral("12"), 4, 2);
    // Both "10" and "11" were given the pair 4 and 1, and the lookup returns "10". A pair that
    // nobody set, such as 5 and 1, gives an empty name.
    EXPECT_EQ(m.FindSortedVarName(4, 1), QStringLiteral("10"));
    EXPECT_EQ(m.FindSortedVarName(4, 2), QStringLiteral("12"));
    EXPECT_EQ(m.FindSortedVarName(5, 1), QString());
    EXPECT_EQ(m.GetVarTyp(TfsVariablenManager::GlobalPackage, QStringLiteral("11")), fsTypString);
}

TEST(ScriptVariablen, PackageVariablesComeFromTheAddOnInputs)
{
    // LoadPackageVariables takes its values from this global object, so it has to exist and be
    // filled before the load; it is released at the end of the test.
    ErzeugefsAddOnEingabeVariablen();
    fsAddOnEingabeVariablen->AddVariable(P, QStringLiteral("G.P"), QStringLiteral("1"),
                                         QStringLiteral("3,5"), QStringLiteral("faktor"),
                                         QStringLiteral("FLOAT"), QStringLiteral("Faktor"), {});
    fsAddOnEingabeVariablen->AddVariable(
        P, QStringLiteral("G.P"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("modus"),
        QStringLiteral("COMBO"), QStringLiteral("Modus"), QStringLiteral("a|b"));
    fsAddOnEingabeVariablen->AddVariable(QStringLiteral("/daten/AddOn/G/Q"), QStringLiteral("G.Q"),
                                         QStringLiteral("1"), QStringLiteral("x"),
                                         QStringLiteral("fremd"), QStringLiteral("STRING"),
                                         QStringLiteral("Fremd"), {});
    TfsVariablenManager m;
    // The name differs in case from the input modus, yet means the same variable. Being a String
    // already, it does not become the Integer that a COMBO input would otherwise create.
    m.SetStringVar(P, QStringLiteral("Modus"), QStringLiteral("alt")); // exists as String
    m.LoadPackageVariables(P);
    // The two are faktor, newly made by the load, and Modus, which was there before. The input
    // fremd belongs to package Q and is not taken over.
    EXPECT_EQ(m.Count(), 2);
    double faktor = 0;
    ASSERT_TRUE(m.GetFloatVar(P, QStringLiteral("faktor"), faktor));
    EXPECT_DOUBLE_EQ(faktor, 3.5);
    EXPECT_EQ(m.GetVarTyp(P, QStringLiteral("modus")), fsTypString) << "keeps its type";
    QString modus;
    m.GetStringVar(P, QStringLiteral("modus"), modus);
    EXPECT_EQ(modus, QStringLiteral("1")) << "and takes the new value";
    FreigebefsAddOnEingabeVariablen();
}

} // namespace
