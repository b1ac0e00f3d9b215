#include "series/ui/FrSerienRennen.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "race/ui/FrRennbildschirm.h"
#include "race/ui/FrTraining.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FrQualifikation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QWidget* Hinweisseite(const QString& name, const QString& text)
{
    auto* seite = new QWidget;
    seite->setObjectName(name);
    auto* label = new QLabel(text, seite);
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(label);
    layout->addStretch();
    return seite;
}

bool SerieGeladen()
{
    return GlobalData && GlobalData->SerieDaten.SerieAktiv;
}

} // namespace

TFrameSerienRennen::TFrameSerienRennen(QWidget* owner, bool dialoglayout, bool neu)
    : QFrame(owner), Dialoglayout(dialoglayout), Neu(neu)
{
    const QString zusatz = dialoglayout ? QStringLiteral("True") : QStringLiteral("False");
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    tsRenntage = new QWidget;
    tsRenntage->setObjectName(QStringLiteral("tsRenntage"));
    lblSerie = new QLabel(tsRenntage);
    lblSerie->setObjectName(QStringLiteral("lblSerie"));
    auto* hinweis = new QLabel(QStringLiteral("Die Renntage und Durchgänge der Serie werden in "
                                              "dieser Version hier noch nicht angezeigt."),
                               tsRenntage);
    hinweis->setWordWrap(true);
    auto* renntage = new QVBoxLayout(tsRenntage);
    renntage->addWidget(lblSerie);
    renntage->addWidget(hinweis);
    renntage->addStretch();

    tsTraining = new QWidget;
    tsTraining->setObjectName(QStringLiteral("tsTraining"));
    SRTraining = new TFrameTraining(tsTraining);
    SRTraining->setObjectName(QStringLiteral("SRTrainingSR") + zusatz);
    (new QVBoxLayout(tsTraining))->addWidget(SRTraining);

    tsQualifikation = new QWidget;
    tsQualifikation->setObjectName(QStringLiteral("tsQualifikation"));
    SRQuali = new TFrameQualifikation(tsQualifikation);
    SRQuali->setObjectName(QStringLiteral("SRQualiSR") + zusatz);
    (new QVBoxLayout(tsQualifikation))->addWidget(SRQuali);

    tsRennbildschirm = new QWidget;
    tsRennbildschirm->setObjectName(QStringLiteral("tsRennbildschirm"));
    FrameRennbildschirm = new TFrameRennbildschirm(tsRennbildschirm, QStringLiteral("SR") + zusatz);
    FrameRennbildschirm->setObjectName(QStringLiteral("FrameRennbildschirmSR") + zusatz);
    (new QVBoxLayout(tsRennbildschirm))->addWidget(FrameRennbildschirm);

    tsWeitere = new QWidget;
    tsWeitere->setObjectName(QStringLiteral("tsWeitere"));
    pcWeitere = new QTabWidget(tsWeitere);
    pcWeitere->setObjectName(QStringLiteral("pcWeitere"));
    const QString spaeter =
        QStringLiteral("Diese Einstellungen der Serie sind in dieser Version hier noch nicht "
                       "verfügbar.");
    pcWeitere->addTab(Hinweisseite(QStringLiteral("tsAllgemein"), spaeter),
                      QStringLiteral("Allgemein"));
    pcWeitere->addTab(Hinweisseite(QStringLiteral("tsRennen"), spaeter), QStringLiteral("Rennen"));
    pcWeitere->addTab(Hinweisseite(QStringLiteral("tsFahrer"), spaeter), QStringLiteral("Fahrer"));
    pcWeitere->addTab(Hinweisseite(QStringLiteral("tsPunkte"), spaeter), QStringLiteral("Punkte"));
    btnSerieAendern = new QPushButton(QStringLiteral("Ändern ?"), tsWeitere);
    btnSerieAendern->setObjectName(QStringLiteral("btnSerieAendern"));
    btnSerieAendern->setToolTip(QStringLiteral(
        "Änderungen an den Einstellungen der Serie vornehmen<br>z.B. Zusatzpunkte ändern"));
    btnSerieSpeichern = new QPushButton(QStringLiteral("Speichern"), tsWeitere);
    btnSerieSpeichern->setObjectName(QStringLiteral("btnSerieSpeichern"));
    btnSerieAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), tsWeitere);
    btnSerieAbbrechen->setObjectName(QStringLiteral("btnSerieAbbrechen"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnSerieAendern);
    knoepfe->addWidget(btnSerieSpeichern);
    knoepfe->addWidget(btnSerieAbbrechen);
    knoepfe->addStretch();
    auto* weitere = new QVBoxLayout(tsWeitere);
    weitere->addLayout(knoepfe);
    weitere->addWidget(pcWeitere, 1);

    pcMain->addTab(tsRenntage, QStringLiteral("Renntage"));
    pcMain->addTab(tsTraining, QStringLiteral("Training"));
    pcMain->addTab(tsQualifikation, QStringLiteral("Qualifikation"));
    pcMain->addTab(tsRennbildschirm, QStringLiteral("Rennbildschirm"));
    pcMain->addTab(tsWeitere, QStringLiteral("Weitere Voreinstellung"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcMain);
    Sperren(true);

    connect(btnSerieAendern, &QPushButton::clicked, this,
            &TFrameSerienRennen::btnSerieAendernClick);
    connect(btnSerieSpeichern, &QPushButton::clicked, this,
            &TFrameSerienRennen::btnSerieSpeichernClick);
    connect(btnSerieAbbrechen, &QPushButton::clicked, this,
            &TFrameSerienRennen::btnSerieAbbrechenClick);
    connect(pcMain, &QTabWidget::currentChanged, this, &TFrameSerienRennen::SeiteGewechselt);
}

void TFrameSerienRennen::SetzeStandardwerte()
{
    SRTraining->SetzeStandardwerte();
    FrameRennbildschirm->SetzeStandardwerte();
}

void TFrameSerienRennen::LadeWerte()
{
    SRTraining->LadeWerte();
    SRQuali->LadeWerte();
    FrameRennbildschirm->LadeWerte();
    if (GlobalData && !GlobalData->SerieDaten.SerieName.isEmpty()) {
        // A damaged document leaves the heats in memory as they were; the user is told why.
        const TSerieResultat r = LadeSerieTSerie(GlobalData->SerieDaten.SerieName);
        if (!r.Ok())
            ZeigeFehler(r.Fehler);
    }
    ZeigeSerienName();
    if (ExplorerLadeWerte)
        ExplorerLadeWerte();
}

void TFrameSerienRennen::SpeichereWerte()
{
    SpeichereRennOptionen();
}

void TFrameSerienRennen::SpeichereRennOptionen()
{
    SRTraining->SpeichereWerte();
    SRQuali->SpeichereWerte();
    FrameRennbildschirm->SpeichereWerte();
}

void TFrameSerienRennen::AktualisiereExplorer()
{
    if (SerieGeladen()) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        serie.LadeSession(GlobalData->SerieDaten.SerieName);
    }
    ZeigeSerienName();
    if (ExplorerAktualisiere)
        ExplorerAktualisiere();
}

void TFrameSerienRennen::btnSerieAendernClick()
{
    Sperren(false);
}

void TFrameSerienRennen::btnSerieSpeichernClick()
{
    SpeichereWerte();
    if (GlobalData) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        if (!serie.SpeichereSession(GlobalData->SerieDaten.SerieName,
                                    GlobalData->SerieDaten.SerieOrdner))
            ZeigeFehler(QStringLiteral("Die Einstellungen der Serie \"%1\" konnten nicht "
                                       "gespeichert werden.")
                            .arg(GlobalData->SerieDaten.SerieName));
    }
    Sperren(true);
}

void TFrameSerienRennen::btnSerieAbbrechenClick()
{
    if (SerieGeladen()) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        serie.LadeSession(GlobalData->SerieDaten.SerieName);
        LadeWerte();
    }
    Sperren(true);
}

bool TFrameSerienRennen::StarteDurchgang()
{
    return StartCallback && StartCallback();
}

void TFrameSerienRennen::Sperren(bool gesperrt)
{
    btnSerieAendern->setEnabled(gesperrt);
    btnSerieSpeichern->setVisible(!gesperrt);
    btnSerieAbbrechen->setVisible(!gesperrt);
    for (int i = 0; i < pcWeitere->count(); ++i)
        pcWeitere->setTabEnabled(i, !gesperrt);
}

void TFrameSerienRennen::SeiteGewechselt(int index)
{
    if (pcMain->widget(index) == tsRenntage && SerieGeladen()) {
        SpeichereRennOptionen();
        pcMain->setFocus();
    }
}

void TFrameSerienRennen::ZeigeSerienName()
{
    const QString name = GlobalData ? GlobalData->SerieDaten.SerieName : QString();
    lblSerie->setText(name.isEmpty() ? QStringLiteral("Keine Serie geladen")
                                     : QStringLiteral("Serie: ") + name);
}
