// The race list bar: single-race favourites stored with two-letter umlauts, loaded again after
// a restart, names that exist refused, a failed save reported; series races in their three
// folders, moved between them, deleted while active, and the menu needing a selection.
#include "common/Meldungstexte.h"
#include "core/SessionUmgebung.h"
#include "core/UObjectSession.h"
#include "race/UBarListObjects.h"
#include "race/ui/FrBarListObjects.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolBox>
#include <QTreeWidget>

namespace {

// Runs the race list bar against a real store without a user at the screen. Names are queued in
// m_Eingaben and handed out by the bar's input hook, while the other hooks log their calls in
// m_Ereignisse. Questions get an answer fixed beforehand, and messages are recorded for
// comparison. A test selects an entry in the tree, triggers a menu action or button, and then
// checks the folders, the session records and the log.
class BarListObjects : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        m_Ereignisse.clear();
    }

    // Hooks of a bar as the start centre and the user would answer them.
    void Verdrahte(TBarListAblauf& a)
    {
        // Each prompt uses up one queued name, so names are queued in the order of the actions.
        // With the queue empty the hook returns false, as if the user had cancelled.
        a.Eingabe = [this](const QString&, const QString&, QString& text) {
            if (m_Eingaben.isEmpty())
                return false;
            text = m_Eingaben.takeFirst();
            return true;
        };
        a.FrameEreignis = [this](const QString& name) { m_Ereignisse << name; };
        a.LadeWerte = [this] { m_Ereignisse << QStringLiteral("LadeWerte"); };
    }

    static QStringList Kinder(const TFrameBarListObjects& bar, const char* ordner)
    {
        QStringList namen;
        const QTreeWidgetItem* k = bar.OrdnerKnoten(QString::fromUtf8(ordner));
        // A folder that does not exist gives a null node and therefore an empty list instead of a
        // crash.
        for (int i = 0; k && i < k->childCount(); ++i)
            namen << k->child(i)->text(0);
        return namen;
    }

    // A series is stored as two objects of the same name: the series itself in its folder, and an
    // otSerieTSerie object without a folder. Copying and deleting have to treat both alike, which
    // the tests check through the second one.
    static void SpeichereSerie(const QString& name, const char* ordner)
    {
        TObjRennSession serie;
        serie.Typ = otSerie;
        ASSERT_TRUE(serie.SpeichereSession(name, QString::fromUtf8(ordner)));
        TObjRennSession runden;
        runden.Typ = otSerieTSerie;
        ASSERT_TRUE(runden.SpeichereSession(name, QString()));
    }

    QStringList m_Eingaben;
    QStringList m_Ereignisse;
};

} // namespace

TEST_F(BarListObjects, FavouriteStoredAndLoadedAfterRestart)
{
    // These two values go into the favourite and must come back after the restart.
    GlobalData->Session.RennRunden = 25;
    GlobalData->Session.RennbahnName = QStringLiteral("Keller");
    {
        TFrameBarListObjects bar(nullptr, blEinzelrennen);
        Verdrahte(bar.Ablauf());
        EXPECT_EQ(bar.btnNeu->text(), QStringLiteral("Neu"));
        // The blanks at both ends are dropped and the special letters written out: ö becomes oe, ß
        // becomes ss and ü becomes ue, which gives "Groesste Ruepel".
        m_Eingaben = {QStringLiteral("  Größte Rüpel  ")};
        bar.btnNeu->click();
        EXPECT_EQ(Kinder(bar, "Favoriten"), QStringList{"Groesste Ruepel"});
        EXPECT_EQ(GlobalData->Session.FavoNameRennen, QStringLiteral("Groesste Ruepel"));
        // Storing a favourite reports only the changed name. LadeWerte is missing because no
        // values were loaded.
        EXPECT_EQ(m_Ereignisse, QStringList{"FavoChange"});

        // The same name again: warning, nothing changes.
        m_Eingaben = {QStringLiteral("Größte Rüpel")};
        // The name is typed with umlauts but stored without them, so it has to be converted before
        // the search for an existing one.
        bar.btnNeu->click();
        EXPECT_TRUE(Meldungstexte().contains(
            QStringLiteral("Favorit mit diesem Namen existiert bereits !")));
        EXPECT_EQ(Kinder(bar, "Favoriten").size(), 1);
    }

    // A restart: fresh records, then the favourite loaded.
    NeueRecords();
    m_Ereignisse.clear();
    TFrameBarListObjects bar(nullptr, blEinzelrennen);
    Verdrahte(bar.Ablauf());
    // Shows that the records really are fresh; otherwise the 25 found below could be left over
    // from before.
    EXPECT_EQ(GlobalData->Session.RennRunden, 0);
    // The menu action works on the selected entry, so the selection has to come first.
    bar.WaehleEintrag(bar.Eintrag(QStringLiteral("Favoriten"), QStringLiteral("Groesste Ruepel")));
    bar.miLaden->trigger();
    EXPECT_EQ(GlobalData->Session.RennRunden, 25);
    EXPECT_EQ(GlobalData->Session.RennbahnName, QStringLiteral("Keller"));
    EXPECT_EQ(GlobalData->Session.FavoNameRennen, QStringLiteral("Groesste Ruepel"));
    EXPECT_TRUE(GlobalData->FahrerZeilenGeaendert);
    // The order counts: the loaded values are announced first, then the changed favourite name.
    EXPECT_EQ(m_Ereignisse, (QStringList{"LadeWerte", "FavoChange"}));
    // Bold type marks the favourite that is now loaded.
    EXPECT_TRUE(bar.tv->currentItem()->font(0).bold());
}

TEST_F(BarListObjects, FailuresAreReportedAndNothingClaimed)
{
    TFrameBarListObjects bar(nullptr, blEinzelrennen);
    Verdrahte(bar.Ablauf());
    // Earlier messages are dropped, because the number of messages and their positions are
    // compared below.
    LoescheAufgezeichneteMeldungen();
    bar.miLaden->trigger();
    EXPECT_EQ(Meldungstexte(), QStringList{"Keine Auswahl getroffen !"});

    // An entry that vanished from the store cannot be loaded: said so, nothing loaded.
    GlobalData->Session.RennRunden = 3;
    // Called directly on the bar's logic, since the tree has no such entry to select.
    EXPECT_FALSE(bar.Ablauf().Laden(QStringLiteral("Weg"), QStringLiteral("Favoriten")));
    ASSERT_EQ(Meldungstexte().size(), 2);
    EXPECT_TRUE(Meldungstexte()[1].contains(QStringLiteral("konnte nicht geladen werden")));
    // A failed load must leave the session as it was, so the 3 set above stays.
    EXPECT_EQ(GlobalData->Session.RennRunden, 3);

    // The store refuses the write: the favourite is reported as not saved and not taken.
    Stamm(QStringLiteral("Drop table Objects"));
    m_Eingaben = {QStringLiteral("Sonntag")};
    // The table the favourites are stored in has just been dropped, so this save fails. The name
    // must not be taken as the current favourite and no event may be sent.
    bar.btnNeu->click();
    EXPECT_TRUE(Meldungstexte().last().contains(QStringLiteral("konnte nicht gespeichert werden")))
        << Meldungstexte().join('|').toStdString();
    EXPECT_TRUE(GlobalData->Session.FavoNameRennen.isEmpty());
    EXPECT_TRUE(m_Ereignisse.isEmpty());
}

TEST_F(BarListObjects, SeriesFoldersAndMoves)
{
    // Stored before the bar is created, so that its tree shows them from the start.
    SpeichereSerie(QStringLiteral("Cup"), "Aktiv");
    SpeichereSerie(QStringLiteral("Alt"), "Archiv");
    SpeichereSerie(QStringLiteral("Liebling"), "Favoriten");
    TFrameBarListObjects bar(nullptr, blSerienrennen);
    Verdrahte(bar.Ablauf());
    EXPECT_EQ(Kinder(bar, "Aktiv"), QStringList{"Cup"});
    EXPECT_EQ(Kinder(bar, "Archiv"), QStringList{"Alt"});
    EXPECT_TRUE(bar.OrdnerKnoten(QStringLiteral("Aktiv"))->isExpanded());
    EXPECT_TRUE(bar.OrdnerKnoten(QStringLiteral("Favoriten"))->isExpanded());
    EXPECT_FALSE(bar.OrdnerKnoten(QStringLiteral("Archiv"))->isExpanded());
    EXPECT_FALSE(bar.miSpeichern->isVisible());

    // The texts depend on the folder of the selected entry. An archived series offers only the way
    // out of the archive, a favourite only the way out of the favourites, and an active one can go
    // to either. An empty text belongs to a hidden action and is not compared.
    const struct
    {
        const char* Ordner;
        const char* Name;
        bool Favo;
        const char* FavoText;
        bool Archiv;
        const char* ArchivText;
    } menues[] = {
        {"Favoriten", "Liebling", true, "Von Favoriten entfernen", false, ""},
        {"Archiv", "Alt", false, "", true, "Vom Archiv entfernen"},
        {"Aktiv", "Cup", true, "Zu Favoriten hinzufügen", true, "Zum Archiv hinzufügen"},
    };
    for (const auto& m : menues) {
        // Selecting an entry is enough to update the menu; no action is triggered in this loop.
        bar.WaehleEintrag(bar.Eintrag(QString::fromUtf8(m.Ordner), QString::fromUtf8(m.Name)));
        EXPECT_EQ(bar.miFavo->isVisible(), m.Favo) << m.Ordner;
        EXPECT_EQ(bar.miArchiv->isVisible(), m.Archiv) << m.Ordner;
        if (m.Favo) {
            EXPECT_EQ(bar.miFavo->text(), QString::fromUtf8(m.FavoText)) << m.Ordner;
        }
        if (m.Archiv) {
            EXPECT_EQ(bar.miArchiv->text(), QString::fromUtf8(m.ArchivText)) << m.Ordner;
        }
    }

    // "Cup" is selected: into the archive, then out of it again.
    bar.miArchiv->trigger();
    EXPECT_EQ(Kinder(bar, "Archiv"), (QStringList{"Alt", "Cup"}));
    EXPECT_TRUE(Kinder(bar, "Aktiv").isEmpty());
    // Receiving an entry does not open the archive folder.
    EXPECT_FALSE(bar.OrdnerKnoten(QStringLiteral("Archiv"))->isExpanded());
    bar.WaehleEintrag(bar.Eintrag(QStringLiteral("Archiv"), QStringLiteral("Cup")));
    // The same action now works the other way, because the entry lies in the archive. It goes back
    // to "Aktiv".
    bar.miArchiv->trigger();
    EXPECT_EQ(Kinder(bar, "Aktiv"), QStringList{"Cup"});

    // A copy goes to "Aktiv" with its rounds; a copy onto a name that exists is refused.
    bar.WaehleEintrag(bar.Eintrag(QStringLiteral("Archiv"), QStringLiteral("Alt")));
    // Two names for two copies: the first is free, the second belongs to an existing series.
    m_Eingaben = {QStringLiteral("Alt 2"), QStringLiteral("Cup")};
    bar.miKopieren->trigger();
    EXPECT_EQ(Kinder(bar, "Aktiv"), (QStringList{"Alt 2", "Cup"}));
    EXPECT_TRUE(TObjectDB().Existiert(otSerieTSerie, QStringLiteral("Alt 2")));
    bar.miKopieren->trigger();
    EXPECT_TRUE(Meldungstexte().contains(
        QStringLiteral("SerienRennen mit diesem Namen existiert bereits !")));
}

TEST_F(BarListObjects, DeletingTheActiveSeriesActivatesTheSingleRace)
{
    SpeichereSerie(QStringLiteral("Cup"), "Aktiv");
    // Makes "Cup" the running series, so that deleting it also has to end the series mode.
    GlobalData->SerieDaten.SerieAktiv = 1;
    GlobalData->SerieDaten.SerieName = QStringLiteral("Cup");
    TFrameBarListObjects einzel(nullptr, blEinzelrennen);
    // While a series is active, the single-race bar offers to switch back instead of creating a
    // favourite, and saving is disabled.
    EXPECT_EQ(einzel.btnNeu->text(), QStringLiteral("Wieder Aktivieren"));
    EXPECT_FALSE(einzel.miSpeichern->isEnabled());

    TFrameBarListObjects bar(nullptr, blSerienrennen);
    Verdrahte(bar.Ablauf());
    bar.WaehleEintrag(bar.Eintrag(QStringLiteral("Aktiv"), QStringLiteral("Cup")));
    // The answer has to be fixed before the action, because the question is asked while trigger()
    // is running.
    LegeAntwortFest(mrNo);
    bar.miLoeschen->trigger();
    EXPECT_EQ(Kinder(bar, "Aktiv"), QStringList{"Cup"}) << "answered no";
    LegeAntwortFest(mrYes);
    bar.miLoeschen->trigger();
    EXPECT_TRUE(Kinder(bar, "Aktiv").isEmpty());
    EXPECT_FALSE(TObjectDB().Existiert(otSerieTSerie, QStringLiteral("Cup")));
    // With its active series gone, the session returns to the single race: the flag and the name
    // are cleared and the values loaded again, which is the one event logged.
    EXPECT_EQ(GlobalData->SerieDaten.SerieAktiv, 0);
    EXPECT_TRUE(GlobalData->SerieDaten.SerieName.isEmpty());
    EXPECT_EQ(m_Ereignisse, QStringList{"LadeWerte"});
}

TEST_F(BarListObjects, FillsTheStartCentresFrameBarItem)
{
    QToolBox leiste;
    leiste.addItem(new QWidget, QStringLiteral("Einfaches Rennen"));
    leiste.addItem(new QWidget, QStringLiteral("Serien Rennen"));
    // The placeholder page at index 1 is replaced by the bar. Title and number of pages stay the
    // same, so the other page keeps its index.
    TFrameBarListObjects* serie =
        TFrameBarListObjects::FuelleFrameBarItem(&leiste, 1, blSerienrennen);
    ASSERT_NE(serie, nullptr);
    EXPECT_EQ(leiste.widget(1), serie);
    EXPECT_EQ(leiste.itemText(1), QStringLiteral("Serien Rennen"));
    EXPECT_EQ(leiste.count(), 2);
    // The box has pages 0 and 1, so index 5 finds no page to fill and the result is a null
    // pointer.
    EXPECT_EQ(TFrameBarListObjects::FuelleFrameBarItem(&leiste, 5, blEinzelrennen), nullptr);
}
