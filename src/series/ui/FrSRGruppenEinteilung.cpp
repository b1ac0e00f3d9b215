/*
 * Builds the panel in which a heat's drivers are listed on the left and divided into groups on the
 * right. The list widgets themselves hold the state: Fahrerliste() and Gruppen() read it back, so
 * entries moved by hand need no second record. The buttons for dividing compute a TGruppenLayout
 * and give it to ZeigeLayout, which replaces the group frames. The result goes to the series
 * through UebernehmeGruppen or, for qualifying, AlsQualiEintraege, and both read what the lists
 * show at that moment. A click in one list clears the selection in the other groups, which is what
 * lets the up and down buttons act on one group.
 */
#include "series/ui/FrSRGruppenEinteilung.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/ui/FoSRAddFahrer.h"
#include "series/ui/FoUebernahmeDurchgang.h"
#include "series/ui/FrSREinzelGruppe.h"
#include "series/ui/SRGruppenListe.h"
#include "series/ui/SerienDialogModal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Without GlobalData the answer is false, so the panel then takes its wording and buttons for
// single drivers.
bool GruppenTeamModus()
{
    return GlobalData && GlobalData->SerieDaten.TeamRennen;
}

// With neu set, the help gains the paragraphs on qualifying and on creating the race list. The
// parts are joined without a separator, so each part has to end in its own line break.
QString GruppenHilfe(bool neu)
{
    const QString q = QStringLiteral("\"");
    QStringList f;
    f << QStringLiteral("<b>Hilfe</b><br><br><br>In diesem Dialog legen Sie fest, welche Fahrer "
                        "an diesem Durchgang teilnehmen<br>")
      << q + QStringLiteral("Fahrer ändern") + q +
             QStringLiteral(":  Entfernen / Hinzufügen von Fahrern<br>")
      << q + QStringLiteral("Übernahme") + q +
             QStringLiteral(":  Fahrer können von einem anderen Durchgang übernommen werden. "
                            "Durchgang muss aber komplett gefahren worden sein.<br>")
      << QStringLiteral("Die Fahrer werden abhängig von der Platzierung übernommen.<br><br>");
    if (neu)
        f << QStringLiteral("Wenn Sie eine Qualifikation fahren möchten und die Fahrer abhängig "
                            "von der Qualifikation in Gruppen einteilen möchten <br>")
          << QStringLiteral("werden hier keine weiteren Eingaben benötigt. Dann nach anlegen der "
                            "Fahrer ") +
                 q + QStringLiteral("Speichern") + q + QStringLiteral(" drücken<br><br><br><br>")
          << QStringLiteral("Wenn Sie gleich Rennen fahren möchten, müssen die Rennliste erzeugt "
                            "werden.<br>");
    f << QStringLiteral("Drücken Sie ") + q + QStringLiteral("Fahrer in Gruppen einteilen") + q +
             QStringLiteral(" wenn die Fahrer in verschiedene Gruppen eingeteilt werden "
                            "sollen<br>")
      << QStringLiteral("Über die Seite ") + q + QStringLiteral("Rennliste") + q +
             QStringLiteral(" können Sie die Rennlisten mit verschiedene Optionen erzeugen "
                            "lassen<br>")
      << QStringLiteral("Auf der Seite ") + q + QStringLiteral("Rennvorgaben") + q +
             QStringLiteral(" geben Sie die Rennparameter für die Einzelrennen vor.<br>")
      << QStringLiteral("Die Rennparameter können später nicht mehr geändert werden.<br>")
      << QStringLiteral("Mehr dazu können Sie in der Dokumentation ") + q +
             QStringLiteral("LwZT_SerienRennen.pdf") + q + QStringLiteral(" nachlesen.<br>");
    return f.join(QString());
}

// The button belongs to owner through Qt's parent link, so callers do not delete it. The object
// name stays the same whatever caption the mode gives the button.
QPushButton* GruppenKnopf(const QString& text, const char* name, QWidget* owner)
{
    auto* k = new QPushButton(text, owner);
    k->setObjectName(QLatin1String(name));
    return k;
}

} // namespace

TFrameSRGruppenEinteilung::TFrameSRGruppenEinteilung(QWidget* owner, int durchgangsnummer)
    : QFrame(owner), m_Durchgangsnummer(durchgangsnummer)
{
    // Read once: captions and visible buttons stay as chosen here, while btnFahrerAendernClick
    // asks for the mode again on each click.
    const bool team = GruppenTeamModus();
    lblHinweis = new QLabel(this);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    gbFahrer = new QGroupBox(
        team ? QStringLiteral("Liste der Teams") : QStringLiteral("Liste der Fahrer"), this);
    lbFahrer = new TSRGruppenListe(gbFahrer, true);
    lbFahrer->setObjectName(QStringLiteral("lbFahrer"));
    btnFahrerAendern =
        GruppenKnopf(team ? QStringLiteral("Team entfernen") : QStringLiteral("Fahrer ändern"),
                     "btnFahrerAendern", gbFahrer);
    btnUebernahme = GruppenKnopf(QStringLiteral("Übernahme"), "btnUebernahme", gbFahrer);
    lblHilfe = new QLabel(QStringLiteral("Hilfe"), gbFahrer);
    lblHilfe->setObjectName(QStringLiteral("Hilfe"));
    // Number 0 selects the longer help with the paragraphs for a new heat.
    lblHilfe->setToolTip(GruppenHilfe(durchgangsnummer == 0));
    // The help is long: it stays up for five minutes instead of the few seconds Qt gives it.
    lblHilfe->setToolTipDuration(300000);
    // In team mode the takeover and the help are hidden but still created, so the members are set
    // in both modes.
    btnUebernahme->setVisible(!team);
    lblHilfe->setVisible(!team);
    auto* fahrer = new QVBoxLayout(gbFahrer);
    fahrer->addWidget(lbFahrer, 1);
    fahrer->addWidget(btnFahrerAendern);
    fahrer->addWidget(btnUebernahme);
    fahrer->addWidget(lblHilfe);

    pnGruppen = new QWidget(this);
    pnGruppen->setObjectName(QStringLiteral("pnGruppen"));
    // The 6 in both fields is only a starting text; StandardWerte replaces it with values taken
    // from the lanes and the driver list.
    edAnzahlFahrerProGruppe = new QLineEdit(QStringLiteral("6"), pnGruppen);
    edAnzahlFahrerProGruppe->setObjectName(QStringLiteral("edAnzahlFahrerProGruppe"));
    btnAnzahlFahrerProGruppe =
        GruppenKnopf(QStringLiteral("Setzen"), "btnAnzahlFahrerProGruppe", pnGruppen);
    edAnzahlGruppen = new QLineEdit(QStringLiteral("6"), pnGruppen);
    edAnzahlGruppen->setObjectName(QStringLiteral("edAnzahlGruppen"));
    btnAnzahlGruppen = GruppenKnopf(QStringLiteral("Setzen"), "btnAnzahlGruppen", pnGruppen);
    btnNeuSetzen = GruppenKnopf(QStringLiteral("Default setzen"), "btnNeuSetzen", pnGruppen);
    btnUp = GruppenKnopf(QStringLiteral("Nach oben"), "btnUp", pnGruppen);
    btnDown = GruppenKnopf(QStringLiteral("Nach unten"), "btnDown", pnGruppen);
    auto* setzen = new QGridLayout;
    setzen->addWidget(new QLabel(QStringLiteral("Maximal Anzahl Einträge pro Gruppe"), pnGruppen),
                      0, 0);
    setzen->addWidget(edAnzahlFahrerProGruppe, 0, 1);
    setzen->addWidget(btnAnzahlFahrerProGruppe, 0, 2);
    setzen->addWidget(new QLabel(QStringLiteral("Anzahl leere Gruppen"), pnGruppen), 1, 0);
    setzen->addWidget(edAnzahlGruppen, 1, 1);
    setzen->addWidget(btnAnzahlGruppen, 1, 2);
    setzen->addWidget(btnNeuSetzen, 0, 3);
    setzen->addWidget(btnUp, 0, 4);
    setzen->addWidget(btnDown, 1, 4);
    auto* flaeche = new QScrollArea(pnGruppen);
    flaeche->setObjectName(QStringLiteral("sbGruppen"));
    flaeche->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area. Its layout has
    // to be in place before that call, or the area would not follow the size of the groups.
    m_GruppenFlaeche = new QWidget;
    m_GruppenRaster = new QGridLayout(m_GruppenFlaeche);
    m_GruppenRaster->setSpacing(10);
    flaeche->setWidget(m_GruppenFlaeche);
    auto* gruppen = new QVBoxLayout(pnGruppen);
    gruppen->setContentsMargins(0, 0, 0, 0);
    gruppen->addLayout(setzen);
    gruppen->addWidget(flaeche, 1);

    auto* unten = new QHBoxLayout;
    unten->addWidget(gbFahrer);
    unten->addWidget(pnGruppen, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHinweis);
    layout->addLayout(unten, 1);
    // No group entry is selected yet, so there is nothing to move.
    Knoepfe(false);

    connect(btnNeuSetzen, &QPushButton::clicked, this,
            &TFrameSRGruppenEinteilung::btnNeuSetzenClick);
    connect(btnAnzahlFahrerProGruppe, &QPushButton::clicked, this,
            &TFrameSRGruppenEinteilung::btnAnzahlFahrerProGruppeClick);
    connect(btnAnzahlGruppen, &QPushButton::clicked, this,
            &TFrameSRGruppenEinteilung::btnAnzahlGruppenClick);
    connect(btnFahrerAendern, &QPushButton::clicked, this,
            &TFrameSRGruppenEinteilung::btnFahrerAendernClick);
    connect(btnUebernahme, &QPushButton::clicked, this,
            &TFrameSRGruppenEinteilung::btnUebernahmeClick);
    connect(btnUp, &QPushButton::clicked, this, &TFrameSRGruppenEinteilung::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TFrameSRGruppenEinteilung::btnDownClick);
    connect(lbFahrer, &QListWidget::itemClicked, this, &TFrameSRGruppenEinteilung::FahrerGeklickt);
}

// Moving needs a selected entry in a group: GruppeGeklickt passes true, the other callers pass
// false.
void TFrameSRGruppenEinteilung::Knoepfe(bool an)
{
    btnUp->setEnabled(an);
    btnDown->setEnabled(an);
}

// Counts the positive entries of AktiveSlots; slots 0, 1, 2, 0, 4 give 3. The result is 0 without
// GlobalData or active lanes, and both callers test for that before they use the number.
int TFrameSRGruppenEinteilung::SerienSpuren() const
{
    if (!GlobalData)
        return 0;
    int spuren = 0;
    for (qint32 s : GlobalData->SerieDaten.AllgemeinDaten.AktiveSlots)
        if (s > 0)
            ++spuren;
    return spuren;
}

// Replaces the whole list but leaves the group frames alone: they keep showing the earlier
// division until the groups are set again.
void TFrameSRGruppenEinteilung::SetzeFahrerliste(const QStringList& namen)
{
    lbFahrer->clear();
    lbFahrer->addItems(namen);
}

QStringList TFrameSRGruppenEinteilung::Fahrerliste() const
{
    return lbFahrer->Eintraege();
}

void TFrameSRGruppenEinteilung::AlsQualiEintraege(TRennList& durchgang) const
{
    // One lock around the whole loop, so that others who take the lock find either none or all of
    // the drivers entered.
    const TSerieSperre sperre(SerieLock());
    for (const QString& name : Fahrerliste())
        durchgang.AddUpdateQuali(name, QString(), 0, 0, 0);
}

// One inner list per frame in frame order, empty groups included, so index 0 is "Gruppe 1" and no
// later group moves up.
TGruppenLayout TFrameSRGruppenEinteilung::Gruppen() const
{
    TGruppenLayout layout;
    for (const TFrameSREinzelGruppe* g : GruppenFrames)
        layout << g->lbGruppe->Eintraege();
    return layout;
}

void TFrameSRGruppenEinteilung::UebernehmeGruppen(bool mitGruppen)
{
    // Does nothing when no series is in use. The leading :: is needed because the method hides the
    // free function of the same name.
    if (GlobalData && GlobalData->SerieDaten.AktuelleSerie)
        ::UebernehmeGruppen(*GlobalData->SerieDaten.AktuelleSerie, Gruppen(), Fahrerliste(),
                            mitGruppen);
}

void TFrameSRGruppenEinteilung::SetzeGruppen(int n)
{
    // The old frames and the names in them are destroyed at once, so no pointer to a frame may be
    // kept across this call. The grid drops deleted widgets by itself.
    qDeleteAll(GruppenFrames);
    GruppenFrames.clear();
    // There is at least one frame: n = -1, which ZeigeLayout passes for an empty layout, would
    // otherwise give none.
    const int anzahl = std::max(n + 1, 1);
    // k counts from 1 like the titles. Group 3 lands in row 0, column 1, and group 4 below it in
    // row 1, column 1.
    for (int k = 1; k <= anzahl; ++k) {
        auto* g = new TFrameSREinzelGruppe(m_GruppenFlaeche);
        g->setObjectName(QStringLiteral("FrameEinzelGruppe%1").arg(k));
        g->SetzeTitel(QStringLiteral("Gruppe %1").arg(k));
        // The frame passes itself along, so that GruppeGeklickt can spare it when it clears the
        // other selections.
        g->OnGruppeKlick = [this](TFrameSREinzelGruppe* gruppe) { GruppeGeklickt(gruppe); };
        // Odd groups in the top row, even ones below, left to right.
        m_GruppenRaster->addWidget(g, (k - 1) % 2, (k - 1) / 2);
        GruppenFrames << g;
    }
}

void TFrameSRGruppenEinteilung::ZeigeLayout(const TGruppenLayout& layout)
{
    // SetzeGruppen creates one frame more than its argument, hence the - 1: a layout of 3 groups
    // passes 2 and gets 3 frames. The loop below relies on there being a frame for each index.
    SetzeGruppen(int(layout.size()) - 1);
    for (int k = 0; k < layout.size(); ++k) {
        GruppenFrames.at(k)->lbGruppe->addItems(layout.at(k));
        GruppenFrames.at(k)->Faerbe();
    }
}

// Fills the two input fields only; the groups change when a button is pressed. With 4 active lanes
// and 10 drivers the fields become 4 and 10 / 4 = 2, the remainder being dropped.
void TFrameSRGruppenEinteilung::StandardWerte()
{
    const int spuren = SerienSpuren();
    // Has to come before the division below.
    if (spuren == 0) {
        ZeigeFehler(QStringLiteral("Anzahl Spuren ist 0 definiert. Bitte ändern !"));
        return;
    }
    edAnzahlFahrerProGruppe->setText(QString::number(spuren));
    edAnzahlGruppen->setText(QString::number(lbFahrer->count() / spuren));
}

void TFrameSRGruppenEinteilung::StandardGruppen()
{
    const int spuren = SerienSpuren();
    // Leaves the present groups standing, and gives no message, unlike StandardWerte.
    if (spuren == 0)
        return;
    ZeigeLayout(::StandardGruppen(Fahrerliste(), spuren));
}

// The new frames start without a selection, so the move buttons are switched off again.
void TFrameSRGruppenEinteilung::btnNeuSetzenClick()
{
    StandardGruppen();
    Knoepfe(false);
}

// Returns true only for whole numbers from 1 up. wert is also written when the input is refused,
// so callers may use it only after true.
bool TFrameSRGruppenEinteilung::LiesSetzenWert(const QLineEdit* feld, const QString& name,
                                               int& wert) const
{
    bool ok = false;
    // toInt returns 0 for text such as "abc", for an empty field and for numbers too large for
    // int; only ok tells these from a typed 0, which gets its own message below.
    wert = feld->text().trimmed().toInt(&ok);
    if (!ok || wert < 0) {
        ZeigeFehler(QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert").arg(feld->text()));
        return false;
    }
    if (wert == 0) {
        ZeigeFehler(QStringLiteral("Fehler beim Eingabewert \"") + name +
                    QStringLiteral("\"\r0 ist nicht erlaubt"));
        return false;
    }
    return true;
}

// The division starts over from the driver list, so entries moved between groups by hand lose
// their place.
void TFrameSRGruppenEinteilung::btnAnzahlFahrerProGruppeClick()
{
    int k = 0;
    if (LiesSetzenWert(edAnzahlFahrerProGruppe, QStringLiteral("Maximal Anzahl Fahrer pro Gruppe"),
                       k))
        ZeigeLayout(GruppenNachGroesse(Fahrerliste(), k));
}

// The new groups hold no drivers; the names stay in the list on the left, from where they can be
// dragged in.
void TFrameSRGruppenEinteilung::btnAnzahlGruppenClick()
{
    int n = 0;
    if (LiesSetzenWert(edAnzahlGruppen, QStringLiteral("Anzahl Gruppen"), n))
        ZeigeLayout(LeereGruppen(n));
}

void TFrameSRGruppenEinteilung::btnFahrerAendernClick()
{
    // Teams are removed directly from the list, without a dialog; the series itself is not touched
    // here.
    if (GruppenTeamModus()) {
        const QList<QListWidgetItem*> gewaehlt = lbFahrer->selectedItems();
        if (gewaehlt.isEmpty()) {
            ZeigeInfo(QStringLiteral("Zum löschen von einem Team muss das Team vorher ausgewählt "
                                     "werden !"));
            return;
        }
        // takeItem only detaches the entry and passes its ownership to the caller, so without the
        // delete it would leak.
        delete lbFahrer->takeItem(lbFahrer->row(gewaehlt.first()));
        return;
    }
    TFormSRAddFahrer dialog(this, Fahrerliste());
    dialog.setWindowTitle(QStringLiteral("Fahrer Hinzufügen/Entfernen"));
    ZeigeSerienDialogModal(dialog);
    // The dialog works on the names it was given; closing it without saving leaves the list
    // unchanged.
    if (dialog.Gespeichert)
        SetzeFahrerliste(dialog.Ergebnis);
    Knoepfe(false);
}

void TFrameSRGruppenEinteilung::btnUebernahmeClick()
{
    TFormUebernahmeDurchgang dialog(this);
    dialog.setWindowTitle(QStringLiteral("Übernahme Ergebnisliste von einem Durchgang"));
    ZeigeSerienDialogModal(dialog);
    if (dialog.Uebernommen && dialog.Durchgang) {
        // Taken after the dialog has closed, so it is not held while the user decides. It covers
        // evaluation and reading together, so the order cannot change between two names.
        const TSerieSperre sperre(SerieLock());
        TRennList& d = *dialog.Durchgang;
        // Brings the points up to date before the names are read in that order.
        d.WerteDurchgangAus();
        QStringList namen;
        QString name;
        TPunkte punkte = 0;
        // Stops at the first entry that cannot be read, even if the count promises more.
        for (int i = 0; i < d.AnzahlFahrer() && d.GetErgebnisNachPunkten(i, name, punkte); ++i)
            namen << name;
        SetzeFahrerliste(namen);
    }
    Knoepfe(false);
}

// Clearing the other frames leaves the selection in the clicked group alone, which btnUpClick and
// btnDownClick depend on.
void TFrameSRGruppenEinteilung::GruppeGeklickt(TFrameSREinzelGruppe* gruppe)
{
    Knoepfe(true);
    for (TFrameSREinzelGruppe* g : GruppenFrames)
        if (g != gruppe)
            g->AuswahlZuruecksetzen();
}

// The counterpart of GruppeGeklickt: once the driver list is clicked, no group entry stays
// selected and the move buttons go off.
void TFrameSRGruppenEinteilung::FahrerGeklickt()
{
    for (TFrameSREinzelGruppe* g : GruppenFrames)
        g->AuswahlZuruecksetzen();
    Knoepfe(false);
}

// Asks each frame in turn instead of remembering the active one; which entry moves follows from
// the selection GruppeGeklickt left.
void TFrameSRGruppenEinteilung::btnUpClick()
{
    for (TFrameSREinzelGruppe* g : GruppenFrames)
        g->NachOben();
}

void TFrameSRGruppenEinteilung::btnDownClick()
{
    for (TFrameSREinzelGruppe* g : GruppenFrames)
        g->NachUnten();
}
