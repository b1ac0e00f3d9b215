// Skins: Qt style sheets applied to the whole application.
//
// Built-in skins are the style sheets of the program's resources (":/skins/<name>.qss");
// external skins are the ".qss" files of the data folder's "Skins" folder. A skin is named by
// its file name without extension; looking a name up tries the built-in skins first.
//
// Settings (settings key): "SkinName" (empty: "Smoky"), "Animated" ("1" on), "mnSKinsOn" (a
// boolean that is true when skins are switched OFF).
//
// Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;

inline constexpr const char* StandardSkin = "Smoky";

class TSkinVerwaltung
{
public:
    // `skinOrdner`: the folder of the external skins (data folder + "Skins").
    explicit TSkinVerwaltung(const QString& skinOrdner);

    QString SkinOrdner() const { return m_SkinOrdner; }
    // Built-in skin names, sorted.
    static QStringList InterneSkins();
    // External skin names of the skin folder, sorted by name (letter case ignored).
    QStringList ExterneSkins() const;
    // The style sheet of a skin (built-in first); empty when there is none of that name or it
    // cannot be read.
    QString StyleSheet(const QString& name) const;
    // A skin is usable when its style sheet could be read and holds rules.
    bool HatFormSektion(const QString& name) const { return !StyleSheet(name).trimmed().isEmpty(); }

    // Reads "SkinName", "Animated" and "mnSKinsOn" and applies the result.
    void LadeEinstellungen();

    QString SkinName() const { return m_SkinName; }
    // Sets and applies the skin (when skins are on).
    void SetzeSkin(const QString& name);
    bool Aktiv() const { return m_Aktiv; }
    // Switches skins on or off and applies; GlobalData->SkinsAktiv mirrors it.
    void SetzeAktiv(bool aktiv);
    bool Animiert() const { return m_Animiert; }
    // Stores "Animated" as "1" or "0".
    void SetzeAnimiert(bool animiert);
    // Duration of a centre's fade-in in ms (0 when animation is off).
    int FadeDauer() const { return m_Animiert ? 250 : 0; }

    // Writes "SkinName".
    void SpeichereSkinName() const;

    // The style sheet applied last (empty when skins are off or the skin is unknown).
    QString AngewandtesStyleSheet() const { return m_Angewandt; }

private:
    void Anwenden();

    QString m_SkinOrdner;
    QString m_SkinName = QString::fromLatin1(StandardSkin);
    bool m_Aktiv = true;
    bool m_Animiert = false;
    QString m_Angewandt;
};

// The skin selection: lists the built-in and the external skins, preselects the current one.
class TSkinAuswahl : public QDialog
{
    Q_OBJECT
public:
    TSkinAuswahl(const TSkinVerwaltung& skins, QWidget* parent = nullptr);
    // The chosen skin name (valid after accept()).
    QString Auswahl() const;

    QListWidget* Liste = nullptr;
};
