// The main window's menus: skins ("Oberfläche"), key simulation, online update and log-in.
#include "core/ui/FMain.h"

#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSkins.h"
#include "core/ui/FoHaftung.h"
#include "online/UUpdateServiceHelper.h"
#include "online/ui/FoUpdateExe.h"
#include "online/ui/FoUpdateService.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Menu captions carry "&" for the keyboard; skin names are compared without it.
QString OhneKuerzel(QString text)
{
    // The text arrives by value, so removing the "&" changes a copy and never the caption in the
    // menu: "&Smoky" is compared as "Smoky".
    return text.remove(QLatin1Char('&'));
}

} // namespace

// Must run before FormCreate, which ticks mnHauptmenueRechts and fills the skin menus through
// LadeSkinEinstellungen. The two skin submenus stay empty here; FuelleSkinMenues adds their
// entries.
void TFormMain::BaueMenues()
{
    mnOberflaeche = menuBar()->addMenu(QStringLiteral("Oberfläche"));
    mnSkinAuswahl = mnOberflaeche->addAction(QStringLiteral("Auswahl ....."));
    mnInterneSkins = mnOberflaeche->addMenu(QStringLiteral("Interne .."));
    mnExterneSkins = mnOberflaeche->addMenu(QStringLiteral("Externe ..."));
    mnOberflaeche->addSeparator();
    mnAnimation = mnOberflaeche->addAction(QStringLiteral("Animation Ein/Aus"));
    mnAnimation->setCheckable(true);
    mnSkinsEinAus = mnOberflaeche->addAction(QStringLiteral("Skins Ein/Aus"));
    mnSkinsEinAus->setCheckable(true);
    mnOberflaeche->addSeparator();
    mnHauptmenueRechts = mnOberflaeche->addAction(QStringLiteral("Hauptmenü Rechts"));
    mnHauptmenueRechts->setCheckable(true);

    QMenu* tasten = menuBar()->addMenu(QStringLiteral("TastenSimulation"));
    mnTastenSimulationAktivieren = tasten->addAction(QStringLiteral("Aktivieren"));
    mnTastenSimulationAktivieren->setCheckable(true);

    QMenu* update = menuBar()->addMenu(QStringLiteral("Online-Update"));
    mnUpdateAddOns = update->addAction(QStringLiteral("Update AddOns und Rennbildschirme"));
    mnUpdateLapwerk = update->addAction(QStringLiteral("Update Lapwerk-ZT"));

    QMenu* anmeldung = menuBar()->addMenu(QStringLiteral("Anmeldung"));
    anmeldung->addAction(QStringLiteral("Fahrer"));
    anmeldung->addAction(QStringLiteral("Admin"));

    // The slots hang on triggered, not toggled. A setChecked() in the start-up code or in
    // MarkiereSkinMenue therefore runs no slot and writes no setting. On a click Qt flips the tick
    // before it emits triggered, so a slot reading isChecked() gets the new state.
    connect(mnSkinAuswahl, &QAction::triggered, this, &TFormMain::SkinAuswahlClick);
    connect(mnAnimation, &QAction::triggered, this, &TFormMain::AnimationClick);
    connect(mnSkinsEinAus, &QAction::triggered, this, &TFormMain::SkinsEinAusClick);
    connect(mnHauptmenueRechts, &QAction::triggered, this, &TFormMain::HauptmenueRechtsClick);
    connect(mnTastenSimulationAktivieren, &QAction::triggered, this,
            &TFormMain::TastenSimulationClick);
    connect(mnUpdateAddOns, &QAction::triggered, this, &TFormMain::UpdateAddOnsClick);
    connect(mnUpdateLapwerk, &QAction::triggered, this, &TFormMain::UpdateLapwerkClick);
}

void TFormMain::HauptmenueRechtsClick()
{
    const bool rechts = mnHauptmenueRechts->isChecked();
    // FormCreate reads "Hauptauswahl" back at the next start. Without RegHelper the buttons still
    // move, but only for this run.
    if (RegHelper)
        RegHelper->WriteBool(RegKeyEinstellungen, QStringLiteral("Hauptauswahl"), rechts);
    LegeHauptknoepfeAus(rechts);
}

void TFormMain::TastenSimulationClick()
{
    // Not stored as a setting: FormCreate clears both the flag and the tick at every start.
    if (GlobalData)
        GlobalData->TastenSimulationAktiv = mnTastenSimulationAktivieren->isChecked();
}

void TFormMain::UpdateAddOnsClick()
{
    // Only the exact text "Ja" skips the dialog; with any other value the user has to accept it
    // before the update window opens.
    if (RegLeseString(RegKeyEinstellungen, QStringLiteral("IchStimmeHaftungZu")) ==
        QLatin1String("Ja")) {
        ZeigeUpdateService();
        return;
    }
    TFrmHaftung haftung(this);
    if (haftung.exec() == QDialog::Accepted)
        ZeigeUpdateService();
}

void TFormMain::ZeigeUpdateService()
{
    // Both update windows need ServiceHelper; without it the click ends here with no message.
    if (!ServiceHelper)
        return;
    TFormUpdateService fenster(this);
    fenster.exec();
}

void TFormMain::UpdateLapwerkClick()
{
    if (!ServiceHelper)
        return;
    TFormUpdateExe fenster(this);
    fenster.exec();
}

// --- Skins ---

void TFormMain::LadeSkinEinstellungen()
{
    const QString ordner = GlobalData ? GlobalData->DatenPfad + QStringLiteral("Skins") : QString();
    // On a repeated call the old object goes first. The menu entries survive this because their
    // lambdas hold no pointer to it and reach m_Skins through the window. DatenPfad has to end
    // with a separator, as "Skins" is appended directly.
    delete m_Skins;
    m_Skins = new TSkinVerwaltung(ordner);
    // The menus need the new m_Skins for the external names. The ticks come last, because only
    // LadeEinstellungen sets the skin name and the two switches.
    FuelleSkinMenues();
    m_Skins->LadeEinstellungen();
    mnAnimation->setChecked(m_Skins->Animiert());
    mnSkinsEinAus->setChecked(m_Skins->Aktiv());
    MarkiereSkinMenue();
}

void TFormMain::FuelleSkinMenues()
{
    mnInterneSkins->clear();
    mnExterneSkins->clear();
    for (const QString& name : TSkinVerwaltung::InterneSkins()) {
        QAction* a = mnInterneSkins->addAction(name);
        a->setCheckable(true);
        // The entry is the sender of its own connection, so when clear() deletes it on a refill
        // the lambda goes with it.
        connect(a, &QAction::triggered, this, [this, a] { SkinMenueGewaehlt(a->text()); });
    }
    // QMenu has no columns of its own: a separator marks where each further column of 20 begins.
    const QStringList extern_ = m_Skins->ExterneSkins();
    // With 45 skins, separators come before entries 20 and 40 (counted from 0); i > 0 keeps one
    // from opening the menu.
    for (int i = 0; i < extern_.size(); ++i) {
        if (i > 0 && i % 20 == 0)
            mnExterneSkins->addSeparator();
        QAction* a = mnExterneSkins->addAction(extern_.at(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { SkinMenueGewaehlt(a->text()); });
    }
}

QList<QAction*> TFormMain::SkinMenueEintraege() const
{
    // Built-in entries come before external ones; MarkiereSkinMenue relies on this order when a
    // name occurs in both menus.
    QList<QAction*> eintraege;
    for (QMenu* menue : {mnInterneSkins, mnExterneSkins})
        for (QAction* a : menue->actions())
            if (!a->isSeparator())
                eintraege << a;
    return eintraege;
}

void TFormMain::SkinMenueGewaehlt(const QString& name)
{
    WaehleSkin(OhneKuerzel(name));
}

void TFormMain::WaehleSkin(const QString& name)
{
    // Applies the skin at once but does not store it; the name is written when FormClose calls
    // SpeichereSkinName.
    m_Skins->SetzeSkin(name);
    setWindowTitle(
        QStringLiteral("Bitte nach Oberflächewechsel Lapwerk beenden und Neu starten !"));
    MarkiereSkinMenue();
}

void TFormMain::MarkiereSkinMenue()
{
    const QList<QAction*> eintraege = SkinMenueEintraege();
    // This reads the style sheet anew and does not depend on skins being switched on, so the ticks
    // follow the chosen skin even while skins are off.
    if (!m_Skins->HatFormSektion(m_Skins->SkinName()))
        return; // a skin without rules changes no tick
    // Only the first match is ticked. If "Smoky" exists as a built-in and as an external skin, the
    // built-in entry gets the tick, which is also the one StyleSheet loads.
    bool gefunden = false;
    for (QAction* a : eintraege) {
        const bool passt = !gefunden && OhneKuerzel(a->text()) == m_Skins->SkinName();
        a->setChecked(passt);
        gefunden = gefunden || passt;
    }
}

void TFormMain::SkinAuswahlClick()
{
    TSkinAuswahl auswahl(*m_Skins, this);
    // The list holds the plain names, so the choice goes straight to WaehleSkin without
    // OhneKuerzel. An empty choice leaves the current skin alone.
    if (auswahl.exec() == QDialog::Accepted && !auswahl.Auswahl().isEmpty())
        WaehleSkin(auswahl.Auswahl());
}

void TFormMain::AnimationClick()
{
    m_Skins->SetzeAnimiert(mnAnimation->isChecked());
}

void TFormMain::SkinsEinAusClick()
{
    const bool an = mnSkinsEinAus->isChecked();
    m_Skins->SetzeAktiv(an);
    // SetzeAktiv does not store the switch, so it is written here, inverted: ticked gives an =
    // true and stores false, which LadeEinstellungen reads as aus = false and turns back into
    // m_Aktiv = true.
    if (RegHelper)
        RegHelper->WriteBool(RegKeyEinstellungen, QStringLiteral("mnSKinsOn"), !an);
}
