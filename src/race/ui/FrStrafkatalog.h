// TFrameStrafkatalog: the race director picks an offence from the penalty catalogue for a
// driver; its points are added to the driver's penalty points and, once they reach the
// threshold, the catalogue penalty (registry value "StrafkatalogBestrafung", page "Strafe")
// is pronounced on "Speichern" - during a race only. One offence per row counts per opening.
//
// Threading: window thread; penalties are pronounced under RealTimeCriticalSection.
#pragma once

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFrameBestrafung;

class TFrameStrafkatalog : public QWidget
{
    Q_OBJECT
public:
    // Columns of the list: the driver, the offence list, then the three sub-items.
    enum Spalte { spFahrer, spVergehen, spPunkte, spPunkteDanach, spAktiviert };

    explicit TFrameStrafkatalog(QWidget* parent = nullptr);

    // The drivers of lanes 1..n with their points and the catalogue; the threshold read anew.
    void LadeWerte();
    // The settings frame into the catalogue penalty record and "StrafkatalogBestrafung".
    void SpeichereWerte();
    // "StrafkatalogBestrafung" into the record and the frame; nothing when it is missing.
    void LadeEinstellungen();
    // In the slot's list every offence whose name begins with `prefix` (upper case) is chosen
    // in turn; the last stays chosen.
    void WaehleEintrag(int slot, const QString& prefix);
    // During a race: the new points of every row with an offence, and the penalty where one
    // was reached.
    void UebernehmeStrafpunkte();

    qint32 Grenze() const { return m_Grenze; }
    // The row of slot 1..8 and its offence list.
    QTreeWidgetItem* Zeile(int slot) const;
    QComboBox* Vergehen(int slot) const;

    QTabWidget* PageControl = nullptr;
    QLabel* txtMaxPunkte = nullptr;
    QLabel* lblStrafe = nullptr;
    QLineEdit* eStrafpunkte = nullptr;
    QTreeWidget* lv = nullptr;
    QPushButton* btnLoeschen = nullptr;
    TFrameBestrafung* FrameBestrafungStrafkatalog = nullptr;

private:
    void ErzeugeZeilen();
    void VergehenGewaehlt(int slot);
    void BerechneStrafpunkte(int slot);
    void LoescheAllePunkte();

    std::array<QComboBox*, 9> m_Listen{}; // 1..8
    std::array<QString, 9> m_Fahrer;      // the row's driver, empty when none
    qint32 m_Grenze = 0;
};
