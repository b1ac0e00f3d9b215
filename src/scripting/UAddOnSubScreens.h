// Which add-on showed which sub-screen under which handle. A script lays race-screen files of
// its add-on over the race screen of a monitor (lwShowSubScreen); the handle it gets back
// names that sub-screen in later calls. An entry goes when its child screen is freed, for
// whatever reason (closed by the script, the race screen cleared or closed), and when the
// add-on runtime starts.
//
// Threading: window thread only (the screens belong to it).
#pragma once

#include <QMetaObject>
#include <QString>

#include <vector>

class TLwScreen;

class TAddOnSubScreens
{
public:
    TAddOnSubScreens() = default;
    ~TAddOnSubScreens();
    TAddOnSubScreens(const TAddOnSubScreens&) = delete;
    TAddOnSubScreens& operator=(const TAddOnSubScreens&) = delete;

    // The child screen of the first entry with this owner and handle; nullptr when none.
    TLwScreen* Finde(const QString& besitzer, qint32 handle) const;
    // Appends an entry unless one with this owner and handle exists.
    void Hinzufuegen(const QString& besitzer, qint32 handle, TLwScreen* kind);
    // Drops the entry of that child screen (it is being freed); others are left alone.
    void Remove(TLwScreen* kind);
    // Drops every entry (the screens stay where they are).
    void Leeren();
    int Anzahl() const { return int(m_Eintraege.size()); }

private:
    struct TEintrag
    {
        qint32 Handle = 0;
        QString Besitzer;
        TLwScreen* Kind = nullptr;
        QMetaObject::Connection Ende;
    };
    std::vector<TEintrag> m_Eintraege;
};

// The program-wide list (lives for the whole run).
TAddOnSubScreens& AddOnSubScreens();
// The main screen (of MonitorScreens) whose sub-screen list holds the child; nullptr when it
// is shown on none.
TLwScreen* SubScreenMonitor(TLwScreen* kind);
