// The start centre's "Infos" page: a tree of the settings that matter for the next race
// (active add-ons, race screens per monitor, category filters, Control Unit, training and
// qualifying modes, program and system version), the diagnostic export and the ZIP import.
//
// FrameChange rebuilds the sections listed for the frame event and expands the tree.
//
// Window thread only.
#pragma once

#include <QFrame>
#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFrameInfoEinstellungen : public QFrame
{
    Q_OBJECT
public:
    enum TAbschnitt { AddOns, Rennbildschirme, Kategorien, Weitere, System, AnzahlAbschnitte };

    explicit TFrameInfoEinstellungen(QWidget* owner = nullptr);

    void FrameChange(const QString& name);
    // Rebuilds one section's children.
    void BaueAbschnitt(TAbschnitt abschnitt);

    // "Einstellungen Exportieren": asks for the file, stores the start centre's entries, reloads
    // the active track and writes the report; a track that is not chosen or not found is told
    // in the report.
    void Exportieren();
    // Writes the report into the file; false (after the error box) when it failed.
    bool SchreibeBericht(const QString& datei, const QString& bahnHinweis = QString());
    // "ZIP-Import": asks for the package and hands it to ZipImport.
    void ZipImport();

    // The file dialogs; tests put their own in place. An empty text means cancelled.
    std::function<QString()> SpeichernDialog;
    std::function<QString()> OeffnenDialog;
    // The package import of the online subsystem (reads the package and shows its dialog
    // modally). Set where that dialog exists; without it the button says so.
    static std::function<void(const QString& zipDatei, QWidget* owner)> PaketImport;

    QTreeWidget* tv = nullptr;
    QTreeWidgetItem* Abschnitte[AnzahlAbschnitte] = {};
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    // The version line of the "System" section.
    QString VersionZeile() const { return m_VersionZeile; }
    // The text of the last report.
    QString Bericht() const { return m_Bericht; }

private:
    QString m_VersionZeile;
    QString m_Bericht;
};
