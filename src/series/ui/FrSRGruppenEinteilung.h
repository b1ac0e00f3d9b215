// TFrameSRGruppenEinteilung: who drives a heat and in which group. The driver list on the left
// (changed through the add-driver dialog or taken over from a completed heat in result order),
// the groups on the right (TFrameSREinzelGruppe), filled by "Default setzen", by a maximum per
// group or as empty groups, and by drag and drop from the driver list or between groups.
//
// Window thread only.
#pragma once

#include "series/UGruppenEinteilung.h"

#include <QFrame>
#include <QList>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TFrameSREinzelGruppe;
class TRennList;
class TSRGruppenListe;

class TFrameSRGruppenEinteilung : public QFrame
{
    Q_OBJECT
public:
    TFrameSRGruppenEinteilung(QWidget* owner, int durchgangsnummer);

    void SetzeFahrerliste(const QStringList& namen);
    QStringList Fahrerliste() const;
    // Every listed driver gets an empty qualifying entry in the heat.
    void AlsQualiEintraege(TRennList& durchgang) const;
    // The groups into the series in use (SerieDaten.AktuelleSerie).
    void UebernehmeGruppen(bool mitGruppen);
    void StandardGruppen();
    // n + 1 empty group frames.
    void SetzeGruppen(int n);
    void StandardWerte();
    TGruppenLayout Gruppen() const;

    void btnNeuSetzenClick();
    void btnAnzahlFahrerProGruppeClick();
    void btnAnzahlGruppenClick();
    void btnFahrerAendernClick();
    void btnUebernahmeClick();
    void btnUpClick();
    void btnDownClick();

    QLabel* lblHinweis = nullptr;
    QLabel* lblHilfe = nullptr;
    QGroupBox* gbFahrer = nullptr;
    TSRGruppenListe* lbFahrer = nullptr;
    QPushButton* btnFahrerAendern = nullptr;
    QPushButton* btnUebernahme = nullptr;
    QWidget* pnGruppen = nullptr; // the group layout, shown with "Fahrer in Gruppen einteilen"
    QLineEdit* edAnzahlFahrerProGruppe = nullptr;
    QPushButton* btnAnzahlFahrerProGruppe = nullptr;
    QLineEdit* edAnzahlGruppen = nullptr;
    QPushButton* btnAnzahlGruppen = nullptr;
    QPushButton* btnNeuSetzen = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QList<TFrameSREinzelGruppe*> GruppenFrames;

private:
    void ZeigeLayout(const TGruppenLayout& layout);
    void GruppeGeklickt(TFrameSREinzelGruppe* gruppe);
    void FahrerGeklickt();
    void Knoepfe(bool an);
    int SerienSpuren() const;
    bool LiesSetzenWert(const QLineEdit* feld, const QString& name, int& wert) const;

    const int m_Durchgangsnummer;
    QWidget* m_GruppenFlaeche = nullptr;
    QGridLayout* m_GruppenRaster = nullptr;
};
