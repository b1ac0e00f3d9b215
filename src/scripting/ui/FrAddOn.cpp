/*
 * Builds the add-on page from the groups of AddOnRBSManager and the package folders on disk, and
 * passes loading, refreshing and storing on to the package frames. Tabs links each group to the
 * column its frames stack in, while EingabeFrames lists the frames of all groups. LadeAddOns
 * replaces all frames and takes their check marks from the session, so entries worth keeping must
 * be stored before it runs.
 */
#include "scripting/ui/FrAddOn.h"

#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/ui/FrAddOnVarEingabe.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

TFrameAddon::TFrameAddon(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrameAddon"));
    pcAddOns = new QTabWidget(this);
    pcAddOns->setObjectName(QStringLiteral("pcAddOns"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcAddOns);
    m_Lapwerk = NeuerTab(QStringLiteral("Lapwerk"));
    if (!AddOnRBSManager)
        return;
    for (const QString& gruppe : AddOnRBSManager->Gruppen) {
        // The program's own group shares the tab made above, however its name is cased; "Lapwerk"
        // and "LAPWERK" both land in m_Lapwerk.
        if (gruppe.toUpper() == QStringLiteral("LAPWERK"))
            Tabs << qMakePair(gruppe, m_Lapwerk);
        else
            Tabs << qMakePair(gruppe, NeuerTab(gruppe));
    }
}

QWidget* TFrameAddon::NeuerTab(const QString& titel)
{
    auto* box = new QScrollArea;
    box->setObjectName(QStringLiteral("ScrollBox") + titel);
    box->setWidgetResizable(true);
    auto* spalte = new QWidget;
    auto* layout = new QVBoxLayout(spalte);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch takes the spare height, which keeps the fixed-height frames together at the top.
    layout->addStretch(1);
    box->setWidget(spalte);
    pcAddOns->addTab(box, titel);
    return spalte;
}

QWidget* TFrameAddon::Spalte(const QString& gruppe) const
{
    for (const auto& [name, spalte] : Tabs)
        if (name == gruppe)
            return spalte;
    return nullptr;
}

void TFrameAddon::LadeAddOns()
{
    // Deleting a frame also takes it out of its column's layout. Pointers handed out by Frame()
    // are invalid from here on.
    for (TFrameAddOnVarEingabe* f : EingabeFrames)
        delete f;
    EingabeFrames.clear();
    if (!AddOnRBSManager)
        return;
    int zaehler = 0;
    for (const QString& gruppe : AddOnRBSManager->Gruppen) {
        QWidget* spalte = Spalte(gruppe);
        if (!spalte) {
            // A group scanned after the page was built.
            spalte = gruppe.toUpper() == QStringLiteral("LAPWERK") ? m_Lapwerk : NeuerTab(gruppe);
            Tabs << qMakePair(gruppe, spalte);
        }
        auto* layout = static_cast<QVBoxLayout*>(spalte->layout());
        QStringList pakete;
        HoleUnterordner(TAddOnRBSManager::AddOnOrdner() + QLatin1Char('/') + gruppe +
                            QStringLiteral("/*"),
                        pakete);
        for (const QString& paket : pakete) {
            if (paket.startsWith(QLatin1Char('_')))
                continue;
            const QString name = gruppe + QLatin1Char('.') + paket;
            // The switched-off check takes the name with a backslash, the session list with a dot:
            // "Gruppe\Paket" against "Gruppe.Paket".
            if (IstAddOnDeAktiv(gruppe + QLatin1Char('\\') + paket)) {
                if (GlobalData)
                    GlobalData->Session.OptionenRennen.AktiveAddOns.removeIf(
                        [&name](const QString& a) {
                            return a.compare(name, Qt::CaseInsensitive) == 0;
                        });
                continue;
            }
            auto* frame = new TFrameAddOnVarEingabe(spalte, gruppe, paket);
            // The counter runs on across the groups, so each frame's name is unique. It must be
            // set before SetzeHaken, because the input rows build their own object names from it.
            frame->setObjectName(QStringLiteral("FrameAddOnVarEingabe") +
                                 QString::number(zaehler++));
            // In name order above the stretch at the end.
            layout->insertWidget(layout->count() - 1, frame);
            EingabeFrames.push_back(frame);
            frame->SetzeHaken();
        }
    }
}

void TFrameAddon::Aktualisiere()
{
    // The widths are adjusted on every call, even when the frames themselves are still current.
    for (TFrameAddOnVarEingabe* f : EingabeFrames)
        f->Anpassen();
    if (!AddOnRBSManager || !AddOnRBSManager->AddOnSeiteVeraltet)
        return;
    // LadeAddOns deletes the frames and reads the check marks back from the session, so marks not
    // stored here would be lost.
    SpeichereEingaben();
    for (const QString& gruppe : AddOnRBSManager->Gruppen) {
        bool da = false;
        for (int i = 0; i < pcAddOns->count() && !da; ++i)
            da = pcAddOns->tabText(i) == gruppe;
        // A new own group needs no tab; LadeAddOns enters it with the first tab's column.
        if (!da && gruppe.toUpper() != QStringLiteral("LAPWERK"))
            Tabs << qMakePair(gruppe, NeuerTab(gruppe));
    }
    LadeAddOns();
    for (TFrameAddOnVarEingabe* f : EingabeFrames)
        f->Umschalten();
    AddOnRBSManager->AddOnSeiteVeraltet = false;
}

void TFrameAddon::SpeichereEingaben()
{
    for (TFrameAddOnVarEingabe* f : EingabeFrames)
        f->SpeichereEingabe();
}

TFrameAddOnVarEingabe* TFrameAddon::Frame(const QString& addOnName) const
{
    for (TFrameAddOnVarEingabe* f : EingabeFrames)
        if (f->AddOnName.compare(addOnName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}
