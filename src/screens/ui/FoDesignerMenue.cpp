// The screen designer's popup menu: inserting new elements with their start values, the
// picture and variable menus built at each opening, copy, paste, delete and "Eigenschaft".
#include "core/ULkData.h"
#include "screens/UDesignerElemente.h"
#include "screens/ULwVariablen.h"
#include "screens/ui/FoDesigner.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

// Builds the fixed part of the menu once. The submenus for pictures, other elements and variables
// stay empty here and are filled by BaueMenues(), which also adds one entry to "AddOn"; that is
// why those menus are kept as members while the bar and shape menus are local.
void TFormDesigner::BauePopup()
{
    // The entries' hints show in the status line and the hint window only: no tool tips
    // beside them (a tool tip would also outlive the hint window).
    Popup = new QMenu(this);
    // A disabled entry serves as a caption for the insert commands below it.
    Popup->addAction(QStringLiteral("-- Neu --"))->setEnabled(false);
    mnuVariablen = Popup->addMenu(QStringLiteral("Variablenauswahl"));
    // The lambda captures this, not the position, so m_MausPos is read when the entry is chosen
    // and not when the menu is built.
    Popup->addAction(QStringLiteral("Text"), this,
                     [this] { FuegeEin(NeuesTextElement(m_MausPos)); });
    mnuBild = Popup->addMenu(QStringLiteral("Bild"));

    QMenu* balken = Popup->addMenu(QStringLiteral("Balkengrafik"));
    const struct
    {
        const char* Text;
        int Art;
    } balkenArten[] = {{"TankInhalt und TankStatus", rbaTank},
                       {"Rennzeit", rbaRennzeit},
                       {"Strafbar2 (alle Strafarten)", rbaStrafe2}};
    for (const auto& b : balkenArten) {
        // Copied by value for the lambda: the table and the loop variable are gone by the time the
        // entry is triggered.
        const int art = b.Art;
        balken->addAction(QString::fromLatin1(b.Text), this,
                          [this, art] { FuegeEin(NeuesBalkenElement(art, m_MausPos)); });
    }

    mnuAddOn = Popup->addMenu(QStringLiteral("AddOn"));
    mnuAddOn->addAction(QStringLiteral("Variable"), this, [this] {
        FuegeEin(NeuesVariablenElement(QStringLiteral("addonVariable"), m_MausPos));
    });
    mnuAddOn->addAction(QStringLiteral("Balkengrafik"), this,
                        [this] { FuegeEin(NeuesBalkenElement(rbaVariable, m_MausPos)); });

    QMenu* grafik = Popup->addMenu(QStringLiteral("Grafik"));
    const struct
    {
        const char* Text;
        int Form;
    } formen[] = {{"Rechteck", rfRechteck},
                  {"RoundRechteck", rfRoundRechteck},
                  {"Box", rfBox},
                  {"Bitmap", rfBitmap},
                  {"RoundBox", rfRoundBox}};
    for (const auto& f : formen) {
        const int form = f.Form;
        grafik->addAction(QString::fromLatin1(f.Text), this,
                          [this, form] { FuegeEin(NeuesGrafikElement(form, m_MausPos)); });
    }
    mnuAlleAnderen = Popup->addMenu(QStringLiteral("Alle anderen"));

    Popup->addSeparator();
    acLoeschen =
        Popup->addAction(QStringLiteral("Löschen      Entf"), this, &TFormDesigner::Loeschen);
    acKopieren =
        Popup->addAction(QStringLiteral("Kopieren     Ctrl+C"), this, &TFormDesigner::Kopieren);
    acEinfuegen =
        Popup->addAction(QStringLiteral("Einfügen     Ctrl+V"), this, &TFormDesigner::Einfuegen);
    acEigenschaft =
        Popup->addAction(QStringLiteral("Eigenschaft"), this, &TFormDesigner::Eigenschaft);
    // Nothing is selected or copied when the menu is built, so these three start disabled.
    acLoeschen->setEnabled(false);
    acKopieren->setEnabled(false);
    acEinfuegen->setEnabled(false);

    // Hints of the entries go to the status line and the hint window.
    for (QMenu* menue : Popup->findChildren<QMenu*>()) {
        // Reaches only the submenus that exist at this point. Those created later for the variable
        // tree are connected in FuegeVariablenMenueHinzu().
        connect(menue, &QMenu::hovered, this,
                [this](QAction* a) { HinweisGeaendert(a->statusTip()); });
    }
    connect(Popup, &QMenu::hovered, this, [this](QAction* a) { HinweisGeaendert(a->statusTip()); });
}

void TFormDesigner::BaueMenues()
{
    // Cleared first, because the method runs repeatedly and would otherwise append the same
    // entries again.
    mnuBild->clear();
    const std::vector<tXMLVariable>& bilder = BildVariablen();
    // Only the first eight pictures belong here. With nine in the list, indexes 0 to 7 become
    // entries of this menu and index 8 goes to "AddOn" below.
    for (size_t i = 0; i < bilder.size() && i < 8; ++i) {
        const QString name = bilder[i].Name;
        mnuBild->addAction(bilder[i].Beschreibung, this,
                           [this, name] { FuegeEin(NeuesBildElement(name, m_MausPos)); });
    }
    const QString addonBild = QStringLiteral("bildueberaddon");
    // "AddOn" also holds fixed entries from BauePopup(), so it can't be cleared as a whole. The
    // entry of an earlier run is recognised by its data and taken out. actions() returns a copy of
    // the list, so removing inside the loop doesn't disturb the iteration.
    for (QAction* a : mnuAddOn->actions()) {
        if (a->data().toString() == addonBild)
            mnuAddOn->removeAction(a);
    }
    if (bilder.size() > 8) {
        // The caption comes from the ninth table entry, the element name from the constant.
        QAction* a = mnuAddOn->addAction(bilder[8].Beschreibung, this, [this, addonBild] {
            FuegeEin(NeuesBildElement(addonBild, m_MausPos));
        });
        // The mark by which the next run finds this entry again.
        a->setData(addonBild);
    }

    mnuAlleAnderen->clear();
    mnuAlleAnderen->addAction(QStringLiteral("Symbole die Ein- und Ausgeblendet werden können"),
                              this, [this] { FuegeEin(NeuesSymbolElement(m_MausPos)); });
    mnuAlleAnderen->addAction(QStringLiteral("WebBrowser LiveStreams"), this,
                              [this] { FuegeEin(NeuesWebBrowserElement(m_MausPos)); });

    mnuVariablen->clear();
    // Without GlobalData the bare file name remains, which is then relative to the current
    // directory.
    const QString hilfe = (GlobalData ? GlobalData->ProgrammPfad : QString()) +
                          QStringLiteral("LapwerkVariablenHilfe.xml");
    FuegeVariablenMenueHinzu(mnuVariablen, LeseVariablenMenue(hilfe));
}

// Turns the tree of menu points into nested menus by calling itself for each point with children.
// A point with two children becomes a submenu with two actions; its own Index is not used then,
// only its text and hint.
void TFormDesigner::FuegeVariablenMenueHinzu(QMenu* menue,
                                             const std::vector<TVariablenMenuePunkt>& punkte)
{
    for (const TVariablenMenuePunkt& p : punkte) {
        if (!p.Kinder.empty()) {
            QMenu* unter = menue->addMenu(p.Text);
            // The hint sits on the submenu's own action, since that is the action the parent menu
            // passes to hovered.
            unter->menuAction()->setStatusTip(p.Hinweis);
            connect(unter, &QMenu::hovered, this,
                    [this](QAction* a) { HinweisGeaendert(a->statusTip()); });
            FuegeVariablenMenueHinzu(unter, p.Kinder);
            continue;
        }
        QAction* a = menue->addAction(p.Text);
        a->setStatusTip(p.Hinweis);
        a->setData(p.Index);
        const QString name = VariablenNameZuIndex(p.Index);
        // A point whose index has no variable name still shows its text and hint, but choosing it
        // inserts nothing.
        if (!name.isEmpty()) {
            connect(a, &QAction::triggered, this,
                    [this, name] { FuegeEin(NeuesVariablenElement(name, m_MausPos)); });
        }
    }
}
