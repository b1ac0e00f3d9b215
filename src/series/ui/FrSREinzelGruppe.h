// TFrameSREinzelGruppe: one group of the group assignment: "Gruppe k" with its drivers, row i
// in the colours of the lane at position i + 1 of the series' active lanes. It remembers the
// row chosen last (-2: none) so that up and down move it.
//
// Window thread only.
#pragma once

#include <QFrame>

#include <functional>

class QGroupBox;
class TSRGruppenListe;

class TFrameSREinzelGruppe : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSREinzelGruppe(QWidget* owner);

    void SetzeTitel(const QString& titel);
    void AuswahlZuruecksetzen();
    void NachOben();
    void NachUnten();
    // The rows in their lane colours again.
    void Faerbe();

    int Auswahl = -2;
    QGroupBox* gbGruppe = nullptr;
    TSRGruppenListe* lbGruppe = nullptr;
    // A row was clicked (the assignment resets the other groups first).
    std::function<void(TFrameSREinzelGruppe*)> OnGruppeKlick;

private:
    void lbGruppeClick();
};
