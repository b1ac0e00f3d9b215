/*
 * Builds the team page and holds one frame per team in m_Teams, in team order. LadeWerte recreates
 * the frames from the series' TeamMembers, the user changes them by typing and dragging, and
 * SpeichereWerte collects names and members for SpeichereTeams. Until then edits exist only in the
 * widgets. SetzeAnzahlTeams adds or removes frames, both on loading and for the "Setzen" button.
 */
#include "series/ui/FrSRTeamMemberEdit.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "series/UTeamMembers.h"
#include "series/UTeamSpeichern.h"
#include "series/UTeilnehmerAuswahl.h"
#include "series/ui/FrSRTeamEinzelEdit.h"
#include "series/ui/FrSRTeilnFahrer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TFrameSRTeamMemberEdit::TFrameSRTeamMemberEdit(QWidget* owner) : QFrame(owner)
{
    // The widgets here are created without a parent; they get one when their layouts are installed
    // below, and Qt then deletes them with the page.
    eSuche = new QLineEdit;
    eSuche->setObjectName(QStringLiteral("eSuche"));
    // With true the list keeps an entry that is dragged out, so one driver can be put into several
    // teams. Dragging a member from a team back onto this list removes it from the team.
    lbAlleFahrer = new TTeamDragListe(nullptr, true);
    lbAlleFahrer->setObjectName(QStringLiteral("lbAlleFahrer"));
    btnNewDriver = new QPushButton(QStringLiteral("Neuer Fahrer"));
    btnNewDriver->setObjectName(QStringLiteral("btnNewDriver"));
    eAnzahlTeams = new QLineEdit(QStringLiteral("2"));
    eAnzahlTeams->setObjectName(QStringLiteral("eAnzahlTeams"));
    btnAnzahlFahrerProGruppe = new QPushButton(QStringLiteral("Setzen"));
    btnAnzahlFahrerProGruppe->setObjectName(QStringLiteral("btnAnzahlFahrerProGruppe"));

    auto* links = new QVBoxLayout;
    auto* suche = new QHBoxLayout;
    suche->addWidget(new QLabel(QStringLiteral("Suche")));
    suche->addWidget(eSuche, 1);
    links->addLayout(suche);
    links->addWidget(new QLabel(QStringLiteral("Liste aller Fahrer")));
    links->addWidget(lbAlleFahrer, 1);
    links->addWidget(btnNewDriver);

    auto* anzahl = new QHBoxLayout;
    anzahl->addWidget(new QLabel(QStringLiteral("Anzahl Teams")));
    anzahl->addWidget(eAnzahlTeams);
    anzahl->addWidget(btnAnzahlFahrerProGruppe);
    anzahl->addStretch();
    sPanelGruppe1 = new QWidget;
    sPanelGruppe1->setObjectName(QStringLiteral("sPanelGruppe1"));
    m_Reihe1 = new QHBoxLayout(sPanelGruppe1);
    // The stretch has to remain the last item of each row, because SetzeAnzahlTeams inserts new
    // frames directly before it.
    m_Reihe1->addStretch();
    sPanelGruppe2 = new QWidget;
    sPanelGruppe2->setObjectName(QStringLiteral("sPanelGruppe2"));
    m_Reihe2 = new QHBoxLayout(sPanelGruppe2);
    m_Reihe2->addStretch();
    auto* flaeche = new QWidget;
    auto* reihen = new QVBoxLayout(flaeche);
    reihen->addWidget(sPanelGruppe1);
    reihen->addWidget(sPanelGruppe2);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(flaeche);
    auto* rechts = new QVBoxLayout;
    rechts->addLayout(anzahl);
    rechts->addWidget(scroll, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(links);
    layout->addLayout(rechts, 1);

    connect(eSuche, &QLineEdit::textChanged, this, &TFrameSRTeamMemberEdit::eSucheChange);
    connect(btnAnzahlFahrerProGruppe, &QPushButton::clicked, this,
            &TFrameSRTeamMemberEdit::btnAnzahlFahrerProGruppeClick);
    connect(btnNewDriver, &QPushButton::clicked, this, &TFrameSRTeamMemberEdit::btnNewDriverClick);
}

TFrameSRTeamEinzelEdit* TFrameSRTeamMemberEdit::Team(int k) const
{
    return k >= 1 && k <= AnzahlTeams() ? m_Teams[size_t(k - 1)] : nullptr;
}

// Empties the stored teams only; the frames on the page change with the next LadeWerte.
void TFrameSRTeamMemberEdit::SetzeStandardwerte()
{
    if (GlobalData && GlobalData->SerieDaten.TeamMembers)
        GlobalData->SerieDaten.TeamMembers->Clear();
}

void TFrameSRTeamMemberEdit::LadeWerte(bool neu)
{
    {
        // Clearing the field would otherwise emit textChanged and fill the driver list an
        // additional time before the call at the end.
        const QSignalBlocker sperre(eSuche);
        eSuche->clear();
    }
    Neu = neu;
    // Removing all frames first means SetzeAnzahlTeams starts from zero and can only add, so
    // loading never asks the question about deleting teams.
    while (!m_Teams.empty()) {
        delete m_Teams.back();
        m_Teams.pop_back();
    }
    const TTeamMembers* tm = GlobalData ? GlobalData->SerieDaten.TeamMembers : nullptr;
    // Without stored teams the page starts with two empty ones.
    const int anzahl = tm && tm->AnzahlTeams() > 0 ? tm->AnzahlTeams() : 2;
    SetzeAnzahlTeams(anzahl);
    eAnzahlTeams->setText(QString::number(anzahl));
    if (tm)
        for (int k = 1; k <= tm->AnzahlTeams() && k <= AnzahlTeams(); ++k) {
            // Team numbers count from 1, while the stored list counts from 0.
            const TTeamMember& t = *tm->TeamListe()[size_t(k - 1)];
            Team(k)->sTeamname->setText(t.TeamName);
            Team(k)->lbGruppe->addItems(t.Fahrer);
        }
    FuelleAlleFahrer(QString());
}

// Passes on every frame in team order, including teams without members, together with the flag
// from LadeWerte that tells whether the series is new.
void TFrameSRTeamMemberEdit::SpeichereWerte()
{
    QList<TTeamEingabe> teams;
    for (const TFrameSRTeamEinzelEdit* t : m_Teams)
        teams << TTeamEingabe{t->TeamName(), t->lbGruppe->Eintraege()};
    SpeichereTeams(teams, Neu);
}

// Fetches the drivers anew on each call, so the list follows changes made elsewhere. Updates are
// suspended while it is emptied and refilled, which avoids flicker.
void TFrameSRTeamMemberEdit::FuelleAlleFahrer(const QString& suche)
{
    QStringList alle;
    HoleAktiveSerienFahrer(alle);
    lbAlleFahrer->setUpdatesEnabled(false);
    lbAlleFahrer->clear();
    lbAlleFahrer->addItems(FiltereSerienFahrer(alle, suche, {}));
    lbAlleFahrer->setUpdatesEnabled(true);
}

// Fewer teams are removed from the end after a confirmation: going from 5 to 3 deletes teams 5 and
// 4 with their members. If the user declines, all teams stay. More teams are appended with default
// names, and an equal number changes nothing.
void TFrameSRTeamMemberEdit::SetzeAnzahlTeams(int n)
{
    if (n < AnzahlTeams()) {
        if (!FrageJaNein(
                QStringLiteral("Sollen Teams und auch die Teammitglieder wirklich gelöscht ?")))
            return;
        while (AnzahlTeams() > n) {
            delete m_Teams.back();
            m_Teams.pop_back();
        }
        return;
    }
    for (int k = AnzahlTeams() + 1; k <= n; ++k) {
        auto* t = new TFrameSRTeamEinzelEdit(nullptr);
        t->setObjectName(QStringLiteral("FrameEinzelGruppe") + QString::number(k));
        t->sTeamname->setText(QStringLiteral("Team ") + QString::number(k));
        // Odd teams go to the first row and even ones to the second, so five teams give 1, 3, 5
        // above 2, 4.
        QHBoxLayout* reihe = k % 2 ? m_Reihe1 : m_Reihe2;
        // count() - 1 is the position of the trailing stretch. Inserting there also gives the
        // frame its parent.
        reihe->insertWidget(reihe->count() - 1, t);
        m_Teams.push_back(t);
    }
}

void TFrameSRTeamMemberEdit::eSucheChange()
{
    FuelleAlleFahrer(eSuche->text());
}

void TFrameSRTeamMemberEdit::btnAnzahlFahrerProGruppeClick()
{
    bool ok = false;
    const int n = eAnzahlTeams->text().trimmed().toInt(&ok);
    // Input that is empty or not a whole number, such as "2,5", ends here; zero and negative
    // numbers get their own message below.
    if (!ok) {
        ZeigeFehler(
            QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert").arg(eAnzahlTeams->text()));
        return;
    }
    if (n < 1) {
        ZeigeFehler(QStringLiteral("Fehler beim Eingabewert \"Anzahl Teams\""));
        return;
    }
    SetzeAnzahlTeams(n);
}

void TFrameSRTeamMemberEdit::btnNewDriverClick()
{
    if (TFrameSRTeilnFahrer::NeuerFahrerDialog)
        TFrameSRTeilnFahrer::NeuerFahrerDialog(this);
    else
        ZeigeInfo(QStringLiteral("Neue Fahrer werden in dieser Version im Data Center angelegt."));
    // Keeps the current search text as the filter, so a new driver that does not match it stays
    // out of view.
    FuelleAlleFahrer(eSuche->text());
}
