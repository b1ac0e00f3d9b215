// The add-on page of the race options: one tab per add-on group ("Lapwerk" first, for the
// program's own group), on each tab one TFrameAddOnVarEingabe per package in name order.
// Switched-off packages get no frame and leave the session's active add-ons.
//
// The race options call LadeAddOns when they load the session, Aktualisiere whenever the
// page is shown and SpeichereEingaben when they store the session.
//
// Window thread only.
#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

#include <vector>

class QScrollArea;
class QTabWidget;
class TFrameAddOnVarEingabe;

class TFrameAddon : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameAddon(QWidget* owner = nullptr);

    void LadeAddOns();
    void Aktualisiere();
    void SpeichereEingaben();

    // The frame of an add-on name (case ignored); nullptr when none.
    TFrameAddOnVarEingabe* Frame(const QString& addOnName) const;

    QTabWidget* pcAddOns = nullptr;
    // Group name -> the column the group's frames stack in.
    QList<QPair<QString, QWidget*>> Tabs;
    std::vector<TFrameAddOnVarEingabe*> EingabeFrames;

private:
    QWidget* NeuerTab(const QString& titel);
    QWidget* Spalte(const QString& gruppe) const;

    QWidget* m_Lapwerk = nullptr; // the first tab's column
};
