// TFrameAudioManager: the editor of one audio level ("Global", a driver's "Fa", a car's "Fz").
// Left the tree of audio events by group (group 0 is hidden), right the options of the chosen
// event and one row per item (TFrameAudioManagerNeu), with the template bar for type-11
// templates and the printout of every configured event. The level is edited in place; storing
// it is the embedding form's business.
//
// The tree panel's width is kept in the setting "FrAudiomanager1".
//
// Window thread only.
#pragma once

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class TAudioEventItem;
class TAudioEventItems;
class TFrameAudioManagerNeu;
class TFrameObjectSaveDialog;
struct TAudioItem;

class TFrameAudioManager : public QWidget
{
    Q_OBJECT
public:
    // ebene may be nullptr (an empty tree until SetzeEbene).
    TFrameAudioManager(QWidget* owner, TAudioEventItems* ebene);
    ~TFrameAudioManager() override;

    // Edits another level (or the same one refilled): the tree is rebuilt, no event is chosen.
    void SetzeEbene(TAudioEventItems* ebene);
    TAudioEventItems* Ebene() const { return m_Ebene; }

    void AlleNodesSchliessen();
    void AlleNodesOeffnen();
    // Chooses the event's node as a click would; false when the tree has none for it.
    bool WaehleEvent(int nummer);
    TAudioEventItem* AktuellesEvent() const { return m_Event; }

    // New item with the defaults and its row, below the others (needs a chosen event).
    TFrameAudioManagerNeu* NeuerSound();
    TFrameAudioManagerNeu* NeuerSprachtext();
    // The rows of the current event in order (hidden rows of deleted items included).
    const std::vector<TFrameAudioManagerNeu*>& Zeilen() const { return m_Zeilen; }

    // Template bar callbacks; false after an error box.
    bool VorlageSpeichern(const QString& name);
    bool VorlageLaden(const QString& name);
    // The printout of every configured event in the print preview.
    void Drucken();

    // Whether the event's node shows the "has items" icon.
    bool EventIconGesetzt(int nummer) const;

    QTreeView* tvEvents = nullptr;
    QStandardItemModel* Modell = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* pnTree = nullptr;
    QWidget* pnEdit = nullptr;
    QLabel* lblEvent = nullptr;
    QPushButton* btnNeuerSprachtext = nullptr;
    QPushButton* btnNeuerSound = nullptr;
    QToolButton* btnAlleOeffnen = nullptr;
    QToolButton* btnDrucken = nullptr;
    QLabel* imgHilfe = nullptr;
    QRadioButton* rbZufall = nullptr;
    QRadioButton* rbAbwechselnd = nullptr;
    QRadioButton* rbReihenfolge = nullptr;
    QCheckBox* cbVorrang = nullptr;
    QWidget* pnReporter = nullptr;
    QSpinBox* seMinTimeRep = nullptr;
    QSpinBox* seMaxTimeRep = nullptr;
    QScrollArea* sbZeilen = nullptr;
    TFrameObjectSaveDialog* FrameVorlage = nullptr;

private:
    void BaueBaum();
    void KnotenGewaehlt(const QModelIndex& index);
    void ZeigeEvent(TAudioEventItem* event);
    void FuelleOptionen();
    void OptionenGeaendert();
    void BaueZeilen();
    void LoescheZeilen();
    TFrameAudioManagerNeu* NeueZeile(int art, TAudioItem* item);
    void AktualisiereIcons();

    TAudioEventItems* m_Ebene = nullptr;
    TAudioEventItem* m_Event = nullptr;
    std::vector<TFrameAudioManagerNeu*> m_Zeilen;
    QWidget* m_ZeilenInhalt = nullptr;
    QVBoxLayout* m_ZeilenLayout = nullptr;
    int m_ZeilenZaehler = 0;
    bool m_Laden = false;
};
