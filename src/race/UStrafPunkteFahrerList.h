// Penalty points per driver: what the penalty catalogue, the script functions and the output
// helper read and write. Kept in memory only, from program start to end; points carry over
// from race to race until the catalogue page deletes them all.
//
// Names are compared exactly (case-sensitive).
//
// Threading: any thread. Scripts run on their own threads, the catalogue page and the output
// helper's tick on the window thread, so every operation takes the list's own lock; entries are
// handed out as copies. The lock is never held while another lock is taken.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <mutex>
#include <optional>

struct TStrafPunkteFahrer
{
    QString Name;
    qint32 Punkte = 0;
};

class TStrafPunkteFahrerList
{
public:
    // The points at which a penalty follows, from the general setting "sPunkteStrafe".
    static qint32 GetMaxPunkte();
    // The same from the setting's text (an XML value document with the value "MaxPunkte"):
    // 5 when the text is empty; 8 when "MaxPunkte" is missing, 0, negative or no number, or
    // the text is no document.
    static qint32 MaxPunkteAusText(const QString& text);

    // Sets the points; creates the entry when missing.
    void SetzePunkte(const QString& name, qint32 punkte);
    // Adds; creates the entry with these points when missing.
    void AddPunkte(const QString& name, qint32 punkte);
    std::optional<TStrafPunkteFahrer> FindeFahrer(const QString& name) const;
    // 0 when the driver has no entry.
    qint32 GetPunkte(const QString& name) const;
    int Anzahl() const;
    // The entry at 0-based `index`; none outside.
    std::optional<TStrafPunkteFahrer> Eintrag(int index) const;
    void Loeschen();

private:
    // Index of the entry, -1 when none. m_Sperre held.
    int Index(const QString& name) const;

    mutable std::mutex m_Sperre; // guards m_Eintraege
    QList<TStrafPunkteFahrer> m_Eintraege;
};

// The program-wide list; nullptr before ErzeugeStrafPunkteFahrerList and after
// FreigebeStrafPunkteFahrerList (the program's globals create and free it).
extern TStrafPunkteFahrerList* StrafPunkteFahrerList;
void ErzeugeStrafPunkteFahrerList();
void FreigebeStrafPunkteFahrerList();
// The driver's points in the program-wide list; 0 when there is none.
qint32 StrafPunkteVon(const QString& name);
