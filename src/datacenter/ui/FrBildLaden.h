// TFrameBildLaden: the picture of a driver, car or track in its editor. The user takes a
// picture from disk ("Laden"), from the clipboard ("Einfügen") or, for drivers and cars, from
// the picture library ("Bilder/FahrerLib", "Bilder/FahrzeugLib") through the picture's context
// menu; "Löschen" drops it. When the editor saves, SpeichereBild copies the picture into the
// data folder's "Bilder" under its content name (datacenter/UBildDatei.h) and returns that name
// for the record's Picture column.
//
// The delete button's enabled state is the mark that a picture is set. A picture that cannot
// be read gives a plain message and leaves the picture shown before.
//
// Window thread only.
#pragma once

#include <QFrame>
#include <QString>

class QImage;
class QLabel;
class QMenu;
class QToolButton;

class TFrameBildLaden : public QFrame
{
    Q_OBJECT
public:
    // art: "Fahrer", "Fahrzeug" or "Rennbahn" (no library, no context menu).
    TFrameBildLaden(QWidget* owner, const QString& art);

    // The record's stored picture name (or none) and the caption of the picture window.
    void ZeigeBild(const QString& name, const QString& titel);
    // Stores the picture and returns the name to store; empty when no picture is set or
    // storing failed (the failure is shown).
    QString SpeichereBild();

    // Takes a picture file (the open dialog and the library menu end here); false when it
    // could not be taken.
    bool LoadPictureFile(const QString& datei);
    // Pastes the clipboard's picture; "Kein Bild in der Zwischenablage" when there is none.
    void Einfuegen();
    void Loeschen();
    // Opens the picture window when a picture is set.
    void Zeigen();
    // Fills the quick-access menu with the library's "*.jpg", "*.bmp", "*.png", "*.wmf" and
    // "*.emf" files.
    void FuelleSchnellzugriff();

    QString ZielName() const { return m_ZielName; }
    QString AktuellerPfad() const { return m_AktuellerPfad; }
    bool BildGesetzt() const;

    // Where taken pictures wait until they are stored: the folder of the environment variable
    // "temp", else the system's temporary folder.
    QString TempOrdner;

    QLabel* Image1 = nullptr;
    QToolButton* btnLaden = nullptr;
    QToolButton* btnEinfuegen = nullptr;
    QToolButton* btnLoeschen = nullptr;
    QToolButton* btnZeigen = nullptr;
    QMenu* pmSchnellzugriff = nullptr; // nullptr for tracks

private:
    bool ZeigeDatei(const QString& datei);
    bool ZeigeBildDaten(const QImage& bild);
    // The room the picture is shown in (a metafile is drawn no larger).
    QSize Platz() const;
    void LadenClick();
    QString BilderOrdner() const;

    QString m_Art;
    QString m_ZielName;
    QString m_AktuellerPfad;
    QString m_Titel;
};
