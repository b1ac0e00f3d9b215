// One row of the starting-field wizard ("collectionWizard" + row number): the row's ID, its car
// and driver boxes (each holding at most a name and one blank entry) and the name of a driver
// to create. Driver items of the wizard's picture lists may be dropped on the driver box, car
// items on the car box.
//
// Window thread only.
#pragma once

#include <QFrame>
#include <array>

class QLabel;
class QLineEdit;
class QMimeData;
class TLwComboBox;

// MIME type of a dragged picture-list item: "<kind>\n<name>" with kind 1 driver, 2 car.
inline constexpr const char* WizardMimeTyp = "application/x-lapwerk-wizard-eintrag";

class TFrameWizardOneFahrer : public QFrame
{
    Q_OBJECT
public:
    TFrameWizardOneFahrer(int nummer, const QString& id, QWidget* parent = nullptr);

    int Nummer() const { return m_Nummer; }
    // The box then holds the name and one blank entry, the name selected; an empty name or
    // " " empties it.
    void SetzeFahrer(const QString& name);
    void SetzeFahrzeug(const QString& name);
    // The chosen names; empty when none.
    QString Fahrer() const;
    QString Fahrzeug() const;
    void Leere();
    // A dragged picture-list item dropped on one of the row's boxes: a driver on the driver
    // box, a car on the car box. False (nothing changed) for anything else.
    bool NimmAbgelegt(const QObject* box, const QMimeData* daten);
    // The row's columns from left to right: driver, car, ID, new driver.
    std::array<QWidget*, 4> Spalten() const;

    QLabel* sPanelID = nullptr;
    TLwComboBox* cbFahrzeug = nullptr;
    TLwComboBox* cbFahrer = nullptr;
    QLineEdit* sNeuerFahrer = nullptr;

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    int m_Nummer;
};
