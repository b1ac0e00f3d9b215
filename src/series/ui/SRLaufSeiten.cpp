/*
 * Builds the three tab pages used between races and carries a chosen race over into the series
 * data. Choosing a race in the list switches to the page with the driver selection;
 * SRNaechsterLaufBereit then tests whether the race may be taken over, and
 * SRUebernehmeNaechstesRennen prepares it and fills the selection. The takeover does not repeat
 * that test, so a caller has to run it first.
 */
#include "series/ui/SRLaufSeiten.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "series/URennList.h"
#include "series/USerieLock.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrSRRennVorgaben.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

const QString SRTextNaechsterLaufAktivieren =
    QStringLiteral("Eingabemaske \"Nächster Lauf\" muss zum Start aktiviert sein !");

// The tests stop at the first failure, so a wrong page is reported before doubled codes, and the
// seats are looked at last.
bool SRNaechsterLaufBereit(const QTabWidget& seiten, const QWidget* naechsterLauf,
                           TFrameAuswahlFahrer& auswahl)
{
    if (seiten.currentWidget() != naechsterLauf) {
        ZeigeWarnung(SRTextNaechsterLaufAktivieren);
        return false;
    }
    if (!auswahl.PruefeDoppelteKodes()) {
        ZeigeFehler(AuswahlTextGleicheKodierung);
        return false;
    }
    return auswahl.PruefeSitze();
}

// The returned struct only points at the widgets. The pages are created without a parent; addTab
// makes them children of the tab widget, which is itself a child of owner and is freed with it.
TSRLaufSeiten ErzeugeSRLaufSeiten(QWidget* owner, const TRennList* durchgang)
{
    TSRLaufSeiten s;
    s.Seiten = new QTabWidget(owner);
    s.Seiten->setObjectName(QStringLiteral("sPageControlLauf"));
    s.tsAuswahl = new QWidget;
    s.tsNaechsterLauf = new QWidget;
    s.tsRennVorgaben = new QWidget;
    s.Seiten->addTab(s.tsAuswahl, QStringLiteral("Auswahl"));
    s.Seiten->addTab(s.tsNaechsterLauf, QStringLiteral("Nächster Lauf"));
    s.Seiten->addTab(s.tsRennVorgaben, QStringLiteral("RennVorgaben"));

    s.RennList = new TFrameSRListView(s.tsAuswahl, TSRListBindung::AktuelleSerie());
    s.RennList->setObjectName(QStringLiteral("FrameSRListViewRennListNR"));
    s.RennList->ZeigeGefahren = true;
    // The lambda captures copies of these two pointers. A reference to the local struct could
    // dangle once it has been returned.
    QTabWidget* seiten = s.Seiten;
    QWidget* naechster = s.tsNaechsterLauf;
    s.RennList->OnRennenGewaehlt = [seiten, naechster] { seiten->setCurrentWidget(naechster); };
    (new QVBoxLayout(s.tsAuswahl))->addWidget(s.RennList);

    s.AuswahlFahrer = new TFrameAuswahlFahrer(s.tsNaechsterLauf);
    s.AuswahlFahrer->setObjectName(QStringLiteral("FrameAuswahlfahrerNachRennen"));
    s.AuswahlFahrer->Serie = true;

    s.RennVorgaben = new TFrameSRRennVorgaben(s.tsRennVorgaben);
    s.RennVorgaben->setObjectName(QStringLiteral("FrameSRRennVorgabenNR"));
    if (durchgang)
        s.RennVorgaben->LadeWerte(durchgang->RennDaten);
    // Also applied when durchgang is null and no values were loaded.
    s.RennVorgaben->NurAnzeige();
    (new QVBoxLayout(s.tsRennVorgaben))->addWidget(s.RennVorgaben);
    return s;
}

QGroupBox* SRGruppe(const QString& titel, QWidget* inhalt, QWidget* owner)
{
    auto* g = new QGroupBox(titel, owner);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(inhalt);
    return g;
}

int SRGefahreneRennen(const TRennList& durchgang)
{
    TSerieSperre sperre(SerieLock());
    return durchgang.AnzahlRennenGefahren();
}

QString SRNaechstesRennenInfo(const TRennList& durchgang, int rennen)
{
    QString info = QStringLiteral("RennNummer: ") + QString::number(rennen) +
                   QStringLiteral(" ist das nächste Rennen");
    // Held until the return, since the waiting starts are read from the shared heat.
    TSerieSperre sperre(SerieLock());
    const QString warten = durchgang.WartendeStartsText(rennen);
    if (!warten.isEmpty())
        info += QLatin1Char('\n') + warten;
    return info;
}

void SRUebernehmeNaechstesRennen(TRennList& durchgang, TFrameAuswahlFahrer& auswahl,
                                 TVorbereitungsArt art)
{
    tSerieDaten& sd = GlobalData->SerieDaten;
    BereiteRennenVor(durchgang, sd.NaechstesRennen, true, art);
    sd.LetztesRennen = sd.NaechstesRennen;
    // Counts driven races and is not the number of the chosen race: with 4 races driven it becomes
    // 5, even if race 9 was chosen. SRGefahreneRennen takes the series lock itself.
    sd.LaufendeRennNummer = SRGefahreneRennen(durchgang) + 1;
    auswahl.UebernehmeRennen(durchgang, sd.LetztesRennen);
}
