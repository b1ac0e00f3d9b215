/*
 * Lets the user enter a target size, a font percent and a target name and hands them to the
 * converter. The constructor fills the fields from the settings, and LadeQuellDesign then gives
 * the converter its source, after which the font suggestion can replace the stored percent. A
 * click on the start button checks the three numbers, copies them into the converter and starts
 * the conversion. Closing by any route that ends in done writes the field texts back.
 */
#include "screens/ui/FoRBSConverter.h"

#include "core/Meldungen.h"
#include "core/URegHelper.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct TFeldWert
{
    const char* Wert;
    const char* Vorgabe;
};

// Matched to the fields by position: the arrays in the constructor and in SpeichereWerte must list
// width, height, percent and name in this order, or values land under the wrong key.
constexpr TFeldWert FeldWerte[] = {
    {"RBSConverter1", "800"},
    {"RBSConverter2", "800"},
    {"RBSConverter3", "100"},
    {"RBSConverter4", "TestRBS"},
};

// Surrounding blanks are allowed, so " 800 " gives 800. Empty or non-numeric text returns false
// and leaves 0 in wert.
bool AlsZahl(const QLineEdit* feld, int& wert)
{
    bool ok = false;
    wert = feld->text().trimmed().toInt(&ok);
    return ok;
}

} // namespace

TFormRBSConverter::TFormRBSConverter(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormRBSConverter"));
    setWindowTitle(QStringLiteral("RBS-Converter"));

    const auto feld = [this](const char* name) {
        auto* e = new QLineEdit(Inhalt);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edBreite = feld("edBreite");
    edHoehe = feld("edHoehe");
    edFontProzent = feld("edFontProzent");
    edZielName = feld("edZielName");
    auto* form = new QFormLayout(Inhalt);
    form->addRow(QStringLiteral("Breite in Pixel"), edBreite);
    form->addRow(QStringLiteral("Höhe in Pixel"), edHoehe);
    form->addRow(QStringLiteral("Fonthöhe Anpassung in %  ( 100 = gleiche Höhe )"), edFontProzent);
    form->addRow(QStringLiteral("Name des Zielverzeichnisses eingeben"), edZielName);

    QLineEdit* felder[] = {edBreite, edHoehe, edFontProzent, edZielName};
    for (size_t i = 0; i < std::size(felder); ++i) {
        QString text = QLatin1String(FeldWerte[i].Vorgabe);
        const QString gespeichert =
            RegLeseString(RegKeyEinstellungen, QLatin1String(FeldWerte[i].Wert));
        if (!gespeichert.isEmpty())
            text = gespeichert;
        felder[i]->setText(text);
    }

    btnSave->setText(QStringLiteral("Konvertierung Starten"));
    btnCancel->setText(QStringLiteral("Schließen"));
    btnSave->setAutoDefault(false);
    btnSave->setDefault(false);
    cbaktiviert->hide();
    // Drops all earlier connections from the button to this dialog, so a click runs only the
    // conversion.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormRBSConverter::KonvertierungStarten);
    // Connected after the fields are filled, so that loading the stored height does not replace
    // the stored percent.
    connect(edHoehe, &QLineEdit::textChanged, this, &TFormRBSConverter::HoeheGeaendert);
}

void TFormRBSConverter::LadeQuellDesign(const QString& design)
{
    m_Converter.Design = design;
    setWindowTitle(QStringLiteral("RBS-Converter: ") + design);
    m_Converter.LadeQuellDesign();
    HoeheGeaendert();
}

void TFormRBSConverter::HoeheGeaendert()
{
    // A negative result means there is no suggestion, and the percent field keeps its text.
    const int prozent = m_Converter.FontVorschlag(edHoehe->text());
    if (prozent >= 0)
        edFontProzent->setText(QString::number(prozent));
}

bool TFormRBSConverter::KonvertierungStarten()
{
    int breite = 0;
    int hoehe = 0;
    int prozent = 0;
    // A size of 0 or less would put every element at 0.
    if (!AlsZahl(edBreite, breite) || !AlsZahl(edHoehe, hoehe) ||
        !AlsZahl(edFontProzent, prozent) || breite <= 0 || hoehe <= 0) {
        ZeigeFehler(QStringLiteral("Die gewünschte Monitorauflösung/FontHoehe hat keinen "
                                   "gültigen Wert"));
        return false;
    }
    // Reached only when all three numbers parsed, so a rejected input leaves the converter's
    // earlier values untouched.
    m_Converter.ZielBreite = breite;
    m_Converter.ZielHoehe = hoehe;
    m_Converter.FontProzent = prozent;
    return m_Converter.KonvertiereManuell(edZielName->text());
}

void TFormRBSConverter::SpeichereWerte()
{
    const QLineEdit* felder[] = {edBreite, edHoehe, edFontProzent, edZielName};
    for (size_t i = 0; i < std::size(felder); ++i)
        RegSchreibeString(RegKeyEinstellungen, QLatin1String(FeldWerte[i].Wert), felder[i]->text());
}

void TFormRBSConverter::done(int r)
{
    // Runs for every result code, so texts are kept after a cancel too, without being checked as
    // numbers.
    SpeichereWerte();
    TFrmBase::done(r);
}
