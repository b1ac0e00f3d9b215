// The pages both windows between the races of a heat share (after-race dialog, single mode
// window): "Auswahl" with the race list, "Nächster Lauf" with the driver selection, and
// "RennVorgaben" with the heat's rules shown read-only.
//
// Window thread only.
#pragma once

#include "series/USRRennVorbereitung.h"

#include <QString>

class QGroupBox;
class QTabWidget;
class QWidget;
class TFrameAuswahlFahrer;
class TFrameSRListView;
class TFrameSRRennVorgaben;
class TRennList;

struct TSRLaufSeiten
{
    QTabWidget* Seiten = nullptr;
    QWidget* tsAuswahl = nullptr;
    QWidget* tsNaechsterLauf = nullptr;
    QWidget* tsRennVorgaben = nullptr;
    TFrameSRListView* RennList = nullptr; // with "Gefahren"; choosing a race opens "Nächster Lauf"
    TFrameAuswahlFahrer* AuswahlFahrer = nullptr; // the page's layout is left to the caller
    TFrameSRRennVorgaben* RennVorgaben = nullptr;
};

TSRLaufSeiten ErzeugeSRLaufSeiten(QWidget* owner, const TRennList* durchgang);

// A titled group holding one widget.
QGroupBox* SRGruppe(const QString& titel, QWidget* inhalt, QWidget* owner);

// Driven races of the heat (under the series lock).
int SRGefahreneRennen(const TRennList& durchgang);

// The info line of the race to drive next, with a line for each start of it that waits on a
// doubled lane position.
QString SRNaechstesRennenInfo(const TRennList& durchgang, int rennen);

// The chosen race (SerieDaten.NaechstesRennen) becomes the race to drive: its slots prepared
// and applied, LetztesRennen and LaufendeRennNummer set, the selection's cars into its starts.
void SRUebernehmeNaechstesRennen(TRennList& durchgang, TFrameAuswahlFahrer& auswahl,
                                 TVorbereitungsArt art);

// The warning when a race is to be started from another page than "Nächster Lauf".
extern const QString SRTextNaechsterLaufAktivieren;

// Whether the chosen race may be taken over: "Nächster Lauf" is the page shown (else the
// warning above), the selection gives no car code twice (else the code message) and seats
// somebody, every driver with a car code (TFrameAuswahlFahrer::PruefeSitze).
bool SRNaechsterLaufBereit(const QTabWidget& seiten, const QWidget* naechsterLauf,
                           TFrameAuswahlFahrer& auswahl);
