/*
 * Moves the points settings between the page's widgets and the points list in GlobalData, which is
 * read and written under SerieLock. Edits stay in the widgets until SpeichereWerte copies them to
 * the list; LadeWerte goes the other way. Templates always pass through the list: loading reads
 * XML into it and then refreshes the page, while saving first writes the page into it and then
 * turns it into XML. The number of places decides which place fields can be edited and how many
 * values are stored.
 */
#include "series/ui/FrSRPunkte.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "core/ui/FrObjectSaveDialog.h"
#include "series/UPunkteList.h"
#include "series/USerieEinstellungen.h"
#include "series/USerieLock.h"
#include "series/ui/FrSRPunkteOnePunkt.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Null while GlobalData does not exist; each caller tests for that before it touches the list.
TPunkteList* SeriePunkteList()
{
    return GlobalData ? GlobalData->SerieDaten.PunkteList : nullptr;
}

QSpinBox* PunkteZahl(QWidget* owner, const char* name, int von, int bis)
{
    auto* se = new QSpinBox(owner);
    se->setObjectName(QLatin1String(name));
    se->setRange(von, bis);
    return se;
}

} // namespace

TFrameSRPunkte::TFrameSRPunkte(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameSRPunkte"));
    auto* kopf = new QGroupBox(QStringLiteral("Punktevergabe"), this);
    // The range is wider than the places that exist, so bounds are applied in
    // seAnzahlFahrerPunktevergabeChange and again when saving.
    seAnzahlFahrerPunktevergabe = PunkteZahl(kopf, "seAnzahlFahrerPunktevergabe", 0, 999);
    rbFesteVorgabe = new QRadioButton(QStringLiteral("Nach fester Vorgabe (siehe unten)"), kopf);
    rbFesteVorgabe->setObjectName(QStringLiteral("rbFesteVorgabe"));
    rbFormel = new QRadioButton(QStringLiteral("Nach Formel - BMV/DMV/ADAC Kartsport"), kopf);
    rbFormel->setObjectName(QStringLiteral("rbFormel"));
    auto* modus = new QButtonGroup(this);
    modus->addButton(rbFesteVorgabe);
    modus->addButton(rbFormel);
    seZpPoleQuali = PunkteZahl(kopf, "seZpPoleQuali", 0, 9999);
    seZpSchnellsteRunde = PunkteZahl(kopf, "seZpSchnellsteRunde", 0, 9999);
    auto* kopfRaster = new QGridLayout(kopf);
    kopfRaster->addWidget(new QLabel(QStringLiteral("Anzahl Fahrer mit Punktevergabe"), kopf), 0,
                          0);
    kopfRaster->addWidget(seAnzahlFahrerPunktevergabe, 0, 1);
    kopfRaster->addWidget(rbFesteVorgabe, 1, 0, 1, 2);
    kopfRaster->addWidget(rbFormel, 2, 0, 1, 2);
    kopfRaster->addWidget(new QLabel(QStringLiteral("Zusatzpunkte"), kopf), 0, 2, 1, 2);
    kopfRaster->addWidget(new QLabel(QStringLiteral("Pole-Position bei der Quali"), kopf), 1, 2);
    kopfRaster->addWidget(seZpPoleQuali, 1, 3);
    kopfRaster->addWidget(new QLabel(QStringLiteral("schnellste Runde im Einzelrennen"), kopf), 2,
                          2);
    kopfRaster->addWidget(seZpSchnellsteRunde, 2, 3);

    auto* tabelle = new QGroupBox(QStringLiteral("Punkte pro Platz"), this);
    auto* raster = new QGridLayout(tabelle);
    raster->setSpacing(0);
    for (int platz = 1; platz <= MaxPunktePlaetze; ++platz) {
        auto* p = new TFrameSRPunkteOnePunkt(tabelle);
        // Object names count from 0 but Plaetze from 1: place 1 is "SRPunkte0".
        p->setObjectName(QStringLiteral("SRPunkte%1").arg(platz - 1));
        p->Setze(platz, 0);
        // Column by column: places 1-7 in the first column, 8-14 in the second ...
        raster->addWidget(p, (platz - 1) % 7, (platz - 1) / 7);
        Plaetze[platz] = p;
    }

    Vorlage = new TFrameObjectSaveDialog(this, otPunkteSerie, QStringLiteral("Vorlage Punkte"));
    Vorlage->setObjectName(QStringLiteral("FrameObjectSaveDialogPunkte"));
    Vorlage->OnVorlageLaden = [this](const QString& name) { LadeVorlage(name); };
    Vorlage->OnVorlageSpeichern = [this](const QString& name) { SpeichereVorlage(name); };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kopf);
    layout->addWidget(tabelle);
    layout->addWidget(Vorlage);
    layout->addStretch();

    rbFesteVorgabe->setChecked(true);
    seAnzahlFahrerPunktevergabe->setValue(10);
    // Called directly because the signals are connected only below; it disables the places beyond
    // the starting number.
    seAnzahlFahrerPunktevergabeChange();
    connect(seAnzahlFahrerPunktevergabe, &QSpinBox::editingFinished, this,
            &TFrameSRPunkte::seAnzahlFahrerPunktevergabeChange);
    connect(seAnzahlFahrerPunktevergabe, &QSpinBox::valueChanged, this, [this](int wert) {
        // Typing passes through values such as 3 on the way to 30: only the finished
        // entry is held to the bounds; arrows and set values act at once.
        if (!seAnzahlFahrerPunktevergabe->hasFocus() || wert == BegrenzePunktePlaetze(wert))
            seAnzahlFahrerPunktevergabeChange();
    });
}

// Brings the number within bounds and the place fields in line with it. Points beyond the number
// are cleared, not just disabled: going from 20 to 15 sets places 16 to 20 to 0, and going back to
// 20 does not restore them.
void TFrameSRPunkte::seAnzahlFahrerPunktevergabeChange()
{
    const int anzahl = BegrenzePunktePlaetze(seAnzahlFahrerPunktevergabe->value());
    if (anzahl != seAnzahlFahrerPunktevergabe->value()) {
        // Without the blocker, setting the corrected number would emit valueChanged and enter this
        // method again.
        const QSignalBlocker sperre(seAnzahlFahrerPunktevergabe);
        seAnzahlFahrerPunktevergabe->setValue(anzahl);
    }
    for (int platz = 1; platz <= MaxPunktePlaetze; ++platz) {
        Plaetze[platz]->setEnabled(platz <= anzahl);
        if (platz > anzahl)
            Plaetze[platz]->Setze(platz, 0);
    }
}

void TFrameSRPunkte::SetzeStandardwerte()
{
    TPunkteList* liste = SeriePunkteList();
    if (!liste)
        return;
    {
        // The inner block releases the lock before LadeWerte, which takes it itself and may show a
        // warning.
        const TSerieSperre sperre(SerieLock());
        liste->Clear();
        liste->Punkteberechnung = 0;
        // Place 1 gets 10 points, place 2 gets 9, and so on down to 1 point for place 10.
        for (int platz = 1; platz <= 10; ++platz)
            liste->AddPunkte(11 - platz);
        liste->ZpPoleQuali = 0;
        liste->ZpSchnellsteRunde = 0;
    }
    LadeWerte();
    // A stored "Default" template replaces the values just set; if there is none, they stay.
    LadeVorlage(QStringLiteral("Default"));
}

void TFrameSRPunkte::MeldeSchaden(const QString& tabelle)
{
    TPunkteList* liste = SeriePunkteList();
    if (!liste)
        return;
    QString meldung;
    {
        // The text is fetched under the lock but shown after its release, so the series is not
        // locked while the warning is up.
        const TSerieSperre sperre(SerieLock());
        meldung = liste->NeueSchadensMeldung(tabelle);
    }
    if (!meldung.isEmpty())
        ZeigeWarnung(meldung);
}

void TFrameSRPunkte::LadeWerte()
{
    const TPunkteList* liste = SeriePunkteList();
    if (!liste)
        return;
    const QString serie = GlobalData->SerieDaten.SerieName;
    // Comes before the lock below, because MeldeSchaden takes the same lock for itself.
    MeldeSchaden(serie.isEmpty() ? QStringLiteral("Punktetabelle der Serie")
                                 : QStringLiteral("Punktetabelle der Serie \"%1\"").arg(serie));
    const TSerieSperre sperre(SerieLock());
    seAnzahlFahrerPunktevergabe->setValue(liste->AnzahlPlaetze());
    // Needed even after setValue, which emits nothing when the number is unchanged; the number is
    // then read back because it may have been corrected.
    seAnzahlFahrerPunktevergabeChange();
    const int anzahl = seAnzahlFahrerPunktevergabe->value();
    for (int platz = 1; platz <= anzahl; ++platz)
        Plaetze[platz]->Setze(platz, double(liste->GetPunkte(platz)));
    (liste->Punkteberechnung == 1 ? rbFormel : rbFesteVorgabe)->setChecked(true);
    seZpPoleQuali->setValue(liste->ZpPoleQuali);
    seZpSchnellsteRunde->setValue(liste->ZpSchnellsteRunde);
}

void TFrameSRPunkte::SpeichereWerte()
{
    TPunkteList* liste = SeriePunkteList();
    if (!liste)
        return;
    const TSerieSperre sperre(SerieLock());
    liste->LeereWerte();
    // Limited again because the box may still hold an unfinished entry of up to 999, which would
    // run past the end of Plaetze.
    const int anzahl = BegrenzePunktePlaetze(seAnzahlFahrerPunktevergabe->value());
    // AddPunkte is given no place number, so the order of the calls decides the place and must
    // start at 1.
    for (int platz = 1; platz <= anzahl; ++platz)
        liste->AddPunkte(Plaetze[platz]->HolePunkte());
    liste->Punkteberechnung = rbFormel->isChecked() ? 1 : 0;
    liste->ZpPoleQuali = seZpPoleQuali->value();
    liste->ZpSchnellsteRunde = seZpSchnellsteRunde->value();
}

void TFrameSRPunkte::LadeVorlage(const QString& name)
{
    if (!GlobalData)
        return;
    // Set before the template is looked up, so the name stays even if loading ends early.
    GlobalData->SerieDaten.PunkteDaten.PunkteVorlage = name;
    QString text;
    TObjectDB store;
    // A missing or empty template ends quietly and an unreadable one with an error; in both cases
    // the points list and the page keep their values.
    if (!store.Laden(otPunkteSerie, name, text) || text.isEmpty())
        return;
    TXMLHelper xml;
    if (!xml.LoadXML(text)) {
        ZeigeFehler(QStringLiteral("Die Vorlage Punkte \"%1\" ist nicht lesbar.\n%2")
                        .arg(name, xml.Fehlertext()));
        return;
    }
    if (TPunkteList* liste = SeriePunkteList()) {
        const TSerieSperre sperre(SerieLock());
        liste->LeseXML(xml);
    }
    // Asked before LadeWerte, which would otherwise report the damage under the name of the series
    // instead of the template.
    MeldeSchaden(QStringLiteral("Vorlage Punkte \"%1\"").arg(name));
    LadeWerte();
}

bool TFrameSRPunkte::SpeichereVorlage(const QString& name)
{
    // The XML is written from the list, not from the widgets, so the page must be copied there
    // first. The series therefore takes over the page's values even if storing the template fails.
    SpeichereWerte();
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otPunkteSerie, QString());
    if (const TPunkteList* liste = SeriePunkteList()) {
        const TSerieSperre sperre(SerieLock());
        liste->SchreibeXML(xml);
    }
    TObjectDB store;
    if (store.SpeichernXML(otPunkteSerie, name, xml))
        return true;
    ZeigeFehler(QStringLiteral("Die Vorlage Punkte \"%1\" konnte nicht gespeichert werden.\n%2")
                    .arg(name, store.LetzterFehler()));
    return false;
}
