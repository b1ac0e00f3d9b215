/*
 * Turns a double click on a tree node into a popup menu, and a choice in that menu into a modal
 * dialog. KnotenDoppelklick gets the menu from ErzeugeEintragsMenue, which takes its lines from
 * the fixed table in KonfigEintraege; each line passes its Typ and ID to OeffneKonfigEintrag,
 * which picks the dialog class. Table and dialog choice are tied by these number pairs alone, so a
 * new entry needs a line in both.
 */
#include "race/ui/FrConfigCenter2.h"

#include "core/ui/FoAllgemeinDaten2.h"
#include "core/ui/FoDebugObject.h"
#include "core/ui/FoErweiterteDaten.h"
#include "datacenter/ui/FoMassenAktionen.h"
#include "devices/ui/FoDiagnose2.h"
#include "devices/ui/FoInstaller.h"

#include <QMenu>
#include <QTreeWidget>
#include <memory>

std::function<void(QDialog&)> TFrameConfigCenter2::ZeigeModal = [](QDialog& dialog) {
    dialog.exec();
};

TFrameConfigCenter2::TFrameConfigCenter2(QWidget* owner) : TFrameControlCenter(owner)
{
    setObjectName(QStringLiteral("FrameConfigCenter2"));
    SetzeModus(1, QStringLiteral("ConfigCenter"), 3,
               QStringLiteral("Software\\LapwerkV2\\ConfigCenter"));
    connect(tv, &QTreeWidget::itemDoubleClicked, this, &TFrameConfigCenter2::KnotenDoppelklick);
}

QList<tKonfigEintrag> TFrameConfigCenter2::KonfigEintraege(const QString& knoten)
{
    // The whole caption is compared, case included: a node whose text differs from these gets an
    // empty list and so no menu.
    if (knoten == QLatin1String("Basis Einstellungen"))
        return {{8, 1, QStringLiteral("Allgemeine Einstellungen")},
                {8, 2, QStringLiteral("Erweiterte Einstellungen")},
                {8, 3, QStringLiteral("Installation der Treiber/Sensor-Modul Firmware")}};
    if (knoten == QLatin1String("Massen Aktionen"))
        return {{25, 2, QStringLiteral("Erweiterter Export/Import")},
                {25, 1, QStringLiteral("Massenaktionen/Export/Import")}};
    if (knoten == QLatin1String("Diagnose"))
        return {{6, 0, QStringLiteral("Diagnose/System Checks aller angeschlossenen USB-Geräte")},
                {6, 1, QStringLiteral("Diagnose Carrera Rundenzähler 30342")},
                {6, 2, QStringLiteral("Diagnose Carrera Central Unit 30352")},
                {6, 3, QStringLiteral("Diagnose Lapwerk-ZT FunkAnalog-Schiene")}};
    return {};
}

bool TFrameConfigCenter2::OeffneKonfigEintrag(int typ, int id, QWidget* owner)
{
    // Owns the dialog for the length of this call, so it is destroyed on return and does not wait
    // for its owner.
    std::unique_ptr<QDialog> dialog;
    QString titel;
    if (typ == 8 && id == 1) {
        dialog = std::make_unique<TFrmAllgemeineDaten2>(owner);
        titel = QStringLiteral("Allgemeine Einstellungen");
    } else if (typ == 8 && id == 2) {
        dialog = std::make_unique<TFrmErweiterteDaten>(owner);
        titel = QStringLiteral("Erweiterte Einstellungen");
    } else if (typ == 8 && id == 3) {
        dialog = std::make_unique<TFormInstaller>(owner);
    } else if (typ == 25 && id == 1) {
        dialog = std::make_unique<TFormMassenAktionen>(owner);
    } else if (typ == 25 && id == 2) {
        dialog = std::make_unique<TFormDebugObject>(owner);
    } else if (typ == 6 && id >= 0 && id <= 3) {
        dialog = std::make_unique<TFormDiagnose2>(owner, id);
        // The title is looked up in the menu's own table, so both read alike: id 2 gives "Diagnose
        // Carrera Central Unit 30352".
        for (const tKonfigEintrag& e : KonfigEintraege(QStringLiteral("Diagnose")))
            if (e.ID == id)
                titel = e.Text;
    } else {
        return false;
    }
    // An empty title, as for the installer and the mass actions, leaves the dialog the caption it
    // already has.
    if (!titel.isEmpty())
        dialog->setWindowTitle(titel);
    ZeigeModal(*dialog);
    return true;
}

QMenu* TFrameConfigCenter2::ErzeugeEintragsMenue(QTreeWidgetItem* knoten)
{
    const QList<tKonfigEintrag> eintraege =
        knoten ? KonfigEintraege(knoten->text(0)) : QList<tKonfigEintrag>();
    if (eintraege.isEmpty())
        return nullptr;
    auto* menue = new QMenu(this);
    // Each action keeps its own copy of the entry, because the list is gone by the time the user
    // chooses.
    for (const tKonfigEintrag& e : eintraege)
        menue->addAction(e.Text, this, [this, e] { OeffneKonfigEintrag(e.Typ, e.ID, window()); });
    return menue;
}

void TFrameConfigCenter2::KnotenDoppelklick(QTreeWidgetItem* knoten)
{
    QMenu* menue = ErzeugeEintragsMenue(knoten);
    if (!menue)
        return;
    // popup returns at once, so the menu must outlive this call and deletes itself when it closes.
    menue->setAttribute(Qt::WA_DeleteOnClose);
    menue->popup(QCursor::pos());
}
