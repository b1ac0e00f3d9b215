/*
 * Answers the scripts' questions about the race series from data shared with the running program,
 * handing back copies. Questions about the current heat go through MitDurchgang, which holds
 * SerieLock and supplies the fallback, while group numbers, next drivers and team names of the
 * slots are read under TfsKernelSperre. No method here takes both locks. Each call locks for
 * itself, so two calls in a row may see different states.
 */
#include "scripting/UfsCSerie.h"

#include "core/ULkData.h"
#include "scripting/UfsKernelSperre.h"
#include "series/URennList.h"
#include "series/USerieLock.h"
#include "series/UTeamMembers.h"

namespace {

// The heat being raced; SerieLock held by the caller.
TRennList* Durchgang()
{
    // The pointer may be used only while the caller still holds the lock.
    return GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
}

// Reads the heat under SerieLock; `ohne` without one.
template <class T, class F> T MitDurchgang(T ohne, F lesen)
{
    TSerieSperre sperre(SerieLock());
    TRennList* d = Durchgang();
    // The result is converted to the type of `ohne` before the lock is released, so a returned
    // text is a copy of its own.
    return d ? T(lesen(*d)) : ohne;
}

} // namespace

bool TCSerie::Aktiv() const
{
    TSerieSperre sperre(SerieLock());
    return GlobalData && GlobalData->SerieDaten.SerieAktiv != 0;
}

QString TCSerie::NameSerienRennen() const
{
    TSerieSperre sperre(SerieLock());
    return GlobalData ? GlobalData->SerieDaten.SerieName : QString();
}

int TCSerie::AktuellesRennen() const
{
    // Counts from 1: with 3 races driven the current one is number 4. Without a heat the answer is
    // -1, not 0.
    return MitDurchgang(-1, [](const TRennList& d) { return d.AnzahlRennenGefahren() + 1; });
}

int TCSerie::AnzahlRennenGefahren() const
{
    return MitDurchgang(-1, [](const TRennList& d) { return d.AnzahlRennenGefahren(); });
}

int TCSerie::AnzahlRennen() const
{
    return MitDurchgang(-1, [](const TRennList& d) { return d.AnzahlRennen; });
}

int TCSerie::AnzahlFahrer() const
{
    return MitDurchgang(-1, [](const TRennList& d) { return d.AnzahlFahrer(); });
}

int TCSerie::GruppenNummer() const
{
    // Without this output object the answer is 0, unlike the -1 of the methods that ask the heat.
    if (!SingleAusgabe)
        return 0;
    TfsKernelSperre sperre;
    return SingleAusgabe->GruppenNummer;
}

int TCSerie::EinzelRennenGruppe() const
{
    if (!SingleAusgabe)
        return 0;
    TfsKernelSperre sperre;
    return SingleAusgabe->EinzelRennenGruppe;
}

bool TCSerie::TeamModusAktiv() const
{
    TSerieSperre sperre(SerieLock());
    return GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
}

QString TCSerie::AktuellerRenntag() const
{
    return MitDurchgang(QString(), [](const TRennList& d) { return d.Renntag; });
}

int TCSerie::AktuellerDurchgang() const
{
    return MitDurchgang(-1, [](const TRennList& d) { return d.Durchgang; });
}

int TCSerie::PositionVonFahrername(const QString& fahrer) const
{
    return MitDurchgang(-1, [&](const TRennList& d) { return d.PositionVonFahrername(fahrer); });
}

QString TCSerie::FahrernameBeiPosition(int position) const
{
    return MitDurchgang(QString(), [&](const TRennList& d) {
        QString name;
        // `name` counts only when the call reports success; otherwise the script gets an empty
        // text.
        return d.FahrernameBeiPosition(position, name) ? name : QString();
    });
}

QString TCSerie::Fahrername(int index) const
{
    // Scripts count drivers from 1 and the heat from 0, so index 1 asks for entry 0.
    if (index < 1)
        return {};
    return MitDurchgang(QString(), [&](const TRennList& d) {
        QString name;
        return d.Fahrername(index - 1, name) ? name : QString();
    });
}

QString TCSerie::NaechsterFahrer(int slot) const
{
    // A wrong slot gives this message as the return value, so a script sees it in place of a name.
    if (slot < 1 || slot > 8)
        return QStringLiteral("Error: SlotPosition nicht gesetzt 1-8");
    if (!SingleAusgabe)
        return {};
    TfsKernelSperre sperre;
    // The slot is used as the index without subtracting 1, so element 0 is not read here.
    return SingleAusgabe->NaechsterFahrer[slot];
}

QString TCSerie::Teamname(int slot) const
{
    // A wrong slot gives an empty text here, not the message of NaechsterFahrer.
    if (slot < 1 || slot > 8 || !TimerData)
        return {};
    TfsKernelSperre sperre;
    return FahrerData[slot].Team;
}

QString TCSerie::TeamMember(const QString& team, int index) const
{
    TSerieSperre sperre(SerieLock());
    const TTeamMembers* teams = GlobalData ? GlobalData->SerieDaten.TeamMembers : nullptr;
    const TTeamMember* t = teams ? teams->FindeTeam(team) : nullptr;
    // `t` is null without global data, without a team list or for an unknown team, so it has to be
    // tested before its driver count is asked.
    if (!t || index < 1 || index > t->AnzahlFahrer())
        return {};
    return t->Fahrer[index - 1];
}

void TCSerie::UpdatePositionFahrer()
{
    TSerieSperre sperre(SerieLock());
    // Without a heat the call does nothing and reports nothing.
    if (TRennList* d = Durchgang())
        d->UpdatePositionFahrer();
}

bool TCSerie::SetPunkte(const QString& fahrer, double punkte)
{
    TSerieSperre sperre(SerieLock());
    TRennList* d = Durchgang();
    if (!d)
        return false;
    d->SetPunkteAddOn(fahrer, TPunkte(punkte));
    // True says only that there was a heat to write to, not that the driver is known in it.
    return true;
}

double TCSerie::GetPunkte(const QString& fahrer) const
{
    return MitDurchgang(-1.0, [&](const TRennList& d) {
        const TPunkteAddOnSet* p = d.GetPunkteAddOn(fahrer);
        // -1.0 stands both for a missing heat and for a driver without an entry.
        return p ? double(p->PunkteAddOn) : -1.0;
    });
}

bool TCSerie::ClrPunkte()
{
    TSerieSperre sperre(SerieLock());
    TRennList* d = Durchgang();
    if (!d)
        return false;
    // Clears the add-on points of the whole heat, not those of one driver.
    d->ClrPunkteAddOn();
    return true;
}
