// "Erweiterte Einstellungen": the extended settings - log switches, statistics depth, a few
// behaviour switches, the grid font of the series pages and the ten announcement and penalty
// texts, edited as an XML fragment. Storing checks the fragment first: malformed XML shows the
// parser's message, stores nothing and keeps the dialog open. The log switches act from the
// next log line on.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <QFont>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QsciScintilla;

class TFrmErweiterteDaten : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmErweiterteDaten(QWidget* owner = nullptr);

    // Stores the controls into the extended settings and writes them when a stored object
    // exists. False (nothing changed) when the texts are not well-formed XML.
    bool Speichern();
    void AendereFont();

    QTabWidget* pcSeiten = nullptr;
    QLineEdit* edStatistikTage = nullptr;
    QSpinBox* seAddOnLaeufe = nullptr; // runs of one add-on handler at once
    QComboBox* cbInternal = nullptr;
    QComboBox* cbChecker = nullptr;
    QComboBox* cbRBSKonvertieren = nullptr;
    QComboBox* cbEinzelRundenDaten = nullptr;
    QComboBox* cbAutostart = nullptr;
    QComboBox* cbLogAddOn = nullptr;
    QComboBox* cbLogUSB = nullptr;
    QComboBox* cbLogCaRzCU = nullptr;
    QComboBox* cbLogTNT = nullptr;
    QComboBox* cbLogOnline = nullptr;
    QComboBox* cbLogEvents = nullptr;
    QLabel* lblDatenPfad = nullptr;
    QsciScintilla* edTexte = nullptr;

private:
    void LadeWerte();

    std::optional<QFont> m_GewaehlterFont;
};
