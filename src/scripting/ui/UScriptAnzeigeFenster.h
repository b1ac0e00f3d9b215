// The window layer of what scripts show: message boxes opened without a nested event loop,
// the widgets of script forms, and the printer of lwPrintStr. Installed by the start-up once
// the application object exists; window thread only.
#pragma once

#include "scripting/UScriptAnzeige.h"

#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QDialog;
class QWidget;
class TfsControl;

class TScriptAnzeigeFenster : public IScriptAnzeige
{
public:
    TScriptAnzeigeFenster() = default;
    // Closes what is still open.
    ~TScriptAnzeigeFenster() override;
    TScriptAnzeigeFenster(const TScriptAnzeigeFenster&) = delete;
    TScriptAnzeigeFenster& operator=(const TScriptAnzeigeFenster&) = delete;

    int OeffneMeldung(const TMeldung& meldung, std::function<void(int)> fertig) override;
    int ZeigeForm(const std::shared_ptr<TfsControl>& form, bool modal,
                  std::function<void(int)> fertig) override;
    void Schliesse(int nummer) override;
    void BeendeForm(int nummer, int ergebnis) override;
    void Aktualisiere(const std::shared_ptr<TfsControl>& form) override;
    bool HatDrucker() override;
    void Drucke(bool mitDialog, const std::function<bool(QPagedPaintDevice&)>& zeichne) override;
    void GibFormFrei(const std::shared_ptr<TfsControl>& form) override;
    void GibLaufzeitFormenFrei() override;

    // Prints into this PDF file instead of a printer when set (tests, print to file).
    QString PdfDatei;
    // The open box or form window of that number; nullptr when none.
    QWidget* Fenster(int nummer) const;
    // How many waits the form of that number has still to answer; 0 when none or unknown.
    int Wartende(int nummer) const;
    // The widget made for a control of a shown form; nullptr when none.
    QWidget* WidgetVon(const TfsControl* control) const;

private:
    struct TFormFenster
    {
        std::shared_ptr<TfsControl> Form;
        QPointer<QDialog> Dialog;
        std::map<const TfsControl*, QPointer<QWidget>> Widgets;
        // The waits for the form's close, the first one's first; the close answers them all.
        std::vector<std::function<void(int)>> Fertig;
        int Nummer = 0;
    };
    void Baue(TFormFenster& f, const std::shared_ptr<TfsControl>& c, QWidget* eltern);
    void Ende(int nummer, int ergebnis);
    // Gives every wait of the form its answer, once.
    void BeantworteWartende(TFormFenster& f, int ergebnis);

    int m_Naechste = 1;
    std::map<int, QPointer<QWidget>> m_Meldungen;
    std::map<int, std::function<void(int)>> m_MeldungFertig;
    std::map<int, TFormFenster> m_Formen;
};

void InstalliereScriptAnzeigeFenster();
void EntferneScriptAnzeigeFenster();
