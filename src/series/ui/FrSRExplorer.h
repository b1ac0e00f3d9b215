// TFrameSRExplorer: the page "Renntage" of the series editor. The tree shows the loaded series
// with its race days and heats and, under every heat, its training, qualifying and race results,
// its points list or interim standings and, in team mode, its teams; the series list beside it
// shows what the selected entry stands for. From here race days and heats are created and
// deleted (the other heats of the day renumbered), the series report and the winner certificate
// printed, and a heat started ("Start", in the single mode when ticked).
//
// The tree width is kept under the list view's name ("FrameSRListView" + suffix), the single
// mode's last state as "EasyModeAktivierten".
//
// Window thread only.
#pragma once

#include <QFrame>

#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TFormDruckVorlage;
class TFormReport;
class TFrameSRListView;
class TFrameTeamRennenUebersicht;
class TRennList;

class TFrameSRExplorer : public QFrame
{
    Q_OBJECT
public:
    // `zusatz` names the list view ("True" / "False", as the series editor passes it).
    TFrameSRExplorer(QWidget* owner, const QString& zusatz);
    ~TFrameSRExplorer() override;

    void LadeWerte();
    // The series settings read again, the tree rebuilt and the list refreshed.
    void Aktualisiere();

    void tvClick();
    // Right button: the node under `pos` selected and clicked, then the popup menu.
    void tvMouseDown(const QPoint& pos);
    void FrameExit();
    void btnNeuRenntagClick();
    void btnNeuDurchgangClick();
    void btnStartClick();
    void miDelDurchgangClick();
    void miDelRenntagClick();
    void miDruckenClick();
    void miSiegerurkundeClick();

    // Runs the heat SerieDaten.AktuelleRennList (set by the series editor).
    std::function<void()> StartCallback;

    // How the report is printed (directly on the default printer) and how the print-template
    // window is shown; tests replace them.
    static std::function<void(TFormReport&, QWidget*)> ZeigeReport;
    static std::function<void(TFormDruckVorlage&)> ZeigeDruckVorlage;

    // The print context: race day (empty: whole series) and heat number (0: whole day/series).
    QString DruckRenntag;
    int DruckDurchgang = 0;

    QTreeView* tv = nullptr;
    QStandardItemModel* Modell = nullptr;
    TFrameSRListView* FrameSRListView = nullptr;
    TFrameTeamRennenUebersicht* FrameTeamRennenUebersicht2 = nullptr;
    QPushButton* btnNeuRenntag = nullptr;
    QPushButton* btnNeuDurchgang = nullptr;
    QPushButton* btnStart = nullptr;
    QCheckBox* cbEinzelModus = nullptr; // "Single Modus aktivieren"
    QMenu* PopupMenu = nullptr;
    QAction* miDelDurchgang = nullptr;
    QAction* miDelRenntag = nullptr;
    QAction* miDrucken = nullptr;
    QAction* miSiegerurkunde = nullptr;

private:
    QStandardItem* GewaehlterKnoten() const;
    TRennList* DurchgangZuIndex(int index) const;
    void ZeigeStartZustand(const TRennList& durchgang);
    void NeuerDurchgangFuer(const QString& renntag);
    // After a delete: the tree rebuilt, the series stored, both buttons disabled.
    void NachLoeschen();

    TRennList* m_Durchgang = nullptr; // the heat last selected
    bool m_DruckLaeuft = false;
};
