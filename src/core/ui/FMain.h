// The main window: hosts the four centres (Start Center, Data Center, Config Center, Statistik
// Center) as frames, owns the program-wide objects of the running program, receives the frame
// events and the race window's close and minimise messages, and on closing writes the race
// session, the favourites and its own placement.
//
// Creation runs the start-up sequence (FMainStart.cpp). When the databases cannot be connected
// the sequence stops there, ErzeugungAbgebrochen() is true and a quit is queued for the
// application: the program then ends as soon as the message loop starts, without the shutdown
// writes (nothing was read that could be written back).
//
// The placement is kept as "FormMainW", "FormMainH", "FormMainT", "FormMainL" and
// "FormMainMaximiert" in the settings key; the skin name as "SkinName".
//
// Precondition: the shared records (GlobalData), the settings (RegHelper) and DataModul2 with
// its folders exist (the program's entry point or a test creates them).
//
// Main thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QShortcut;
class QStackedLayout;
class QTimer;
class QToolButton;
class TFrameConfigCenter2;
class TFrameControlCenter;
class TFrameStartCenter2;
class TFrameStatistikCenter2;
class TSkinVerwaltung;

class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // True when the start-up stopped because the databases could not be connected.
    bool ErzeugungAbgebrochen() const { return m_Abgebrochen; }

    // The four centres (created by the start-up; nullptr after an aborted start-up).
    TFrameStartCenter2* StartCenter() const { return m_StartCenter; }
    TFrameControlCenter* DataCenter() const { return m_DataCenter; }
    TFrameConfigCenter2* ConfigCenter() const { return m_ConfigCenter; }
    TFrameStatistikCenter2* StatistikCenter() const { return m_StatistikCenter; }
    // The centre shown now (nullptr before the first choice).
    QWidget* AktuellesCenter() const { return m_AktuellesCenter; }

    // Placement of the main window in the settings key (its own rule: a stored top above the
    // desktop moves to the desktop top; a missing value centres the window on the primary
    // monitor). A maximised window stores its normal place and "FormMainMaximiert" = "1"; it
    // opens maximised again at the next start.
    void SpeichereFensterPosition();
    void LadeFensterPosition();
    static bool WarMaximiert();
    // The first showing restores the placement (and the maximised state) first.
    void setVisible(bool visible) override;

    // The place of notices that take their own room above the centre instead of covering a
    // control (a widget with a vertical box layout; a notice adds itself to it).
    QWidget* HinweisBereich() const { return m_HinweisBereich; }

    // Lays the six main buttons out on the right (true) or at the top.
    void LegeHauptknoepfeAus(bool rechts);
    bool HauptmenueRechts() const;

    TSkinVerwaltung* Skins() const { return m_Skins; }

    // The menu entries of the skins (built-in first), for the tick of the skin in use.
    QList<QAction*> SkinMenueEintraege() const;
    // Skin choice from a menu or the selection dialog: sets the skin and the caption that asks
    // for a restart.
    void WaehleSkin(const QString& name);

    // Tool bar and buttons.
    QFrame* sCoolBar1 = nullptr;
    QToolButton* btnStartCenter = nullptr;
    QToolButton* btnControlCenter = nullptr;
    QToolButton* btnConfigCenter = nullptr;
    QToolButton* btnStatistikCenter = nullptr;
    QToolButton* btnInfo = nullptr;
    QToolButton* btnExit = nullptr;
    QWidget* sSep[6] = {};
    QLabel* Logo = nullptr;
    QTimer* Timer1 = nullptr;

    // Menus.
    QMenu* mnOberflaeche = nullptr;
    QAction* mnSkinAuswahl = nullptr;
    QMenu* mnInterneSkins = nullptr;
    QMenu* mnExterneSkins = nullptr;
    QAction* mnAnimation = nullptr;
    QAction* mnSkinsEinAus = nullptr;
    QAction* mnHauptmenueRechts = nullptr;
    QAction* mnTastenSimulationAktivieren = nullptr;
    QAction* mnUpdateAddOns = nullptr;
    QAction* mnUpdateLapwerk = nullptr;

    // Button handlers (public so that the automatic start and tests reach them).
    void btnStartCenterClick();
    void btnControlCenterClick();
    void btnConfigCenterClick();
    void btnStatistikCenterClick();
    void btnInfoClick();
    void btnExitClick();

    // The F1 hot key: shows the documents window unless it is open already.
    void HotKeyF1();
    bool DokumenteOffen() const { return m_DokumenteOffen; }

    // "Update AddOns und Rennbildschirme": disclaimer unless "IchStimmeHaftungZu" is "Ja", then
    // the update-service window.
    void UpdateAddOnsClick();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Start-up and shutdown (FMainStart.cpp).
    void FormCreate();
    void ErzeugeProgrammObjekte();
    void ErzeugeCenter();
    void FormShow();
    void FormClose();
    void FreigebeProgrammObjekte();
    void Timer1Timer();

    // Window layout and menus (FMain.cpp, FMainMenue.cpp).
    void BaueFenster();
    void BaueMenues();
    void ZeigeCenter(QWidget* center);
    void PositioniereHauptknoepfe();
    void HauptmenueRechtsClick();
    void TastenSimulationClick();
    void UpdateLapwerkClick();
    // Update-service window; not part of this version yet (the menu entries stay disabled).
    void ZeigeUpdateService();

    // Skins (FMainMenue.cpp).
    void LadeSkinEinstellungen();
    void FuelleSkinMenues();
    void SkinMenueGewaehlt(const QString& name);
    void MarkiereSkinMenue();
    void SkinAuswahlClick();
    void AnimationClick();
    void SkinsEinAusClick();

    // Messages (FMainNachrichten.cpp).
    void FrameChangeNachricht();
    void RennScreenCloseNachricht();
    void MinimizeMainNachricht();

    // Quitting while a race window is open: that window is closed first by its own close
    // path (devices, lap rows, counters); true while the quit waits for it. When the race
    // window does not start closing, the quit is cancelled and false is returned.
    bool SchliesseErstRennScreen();
    void RennScreenFreigegeben();

    bool m_Abgebrochen = false;
    bool m_ErsteAnzeigeErledigt = false;
    bool m_Geschlossen = false;
    bool m_DokumenteOffen = false;
    bool m_HauptmenueRechts = false;
    QShortcut* m_HotKey = nullptr;
    QWidget* m_HinweisBereich = nullptr;
    QWidget* m_ClientBereich = nullptr;
    QStackedLayout* m_Stapel = nullptr;
    QWidget* m_AktuellesCenter = nullptr;
    TSkinVerwaltung* m_Skins = nullptr;
    TFrameStartCenter2* m_StartCenter = nullptr;
    TFrameStatistikCenter2* m_StatistikCenter = nullptr;
    TFrameControlCenter* m_DataCenter = nullptr;
    TFrameConfigCenter2* m_ConfigCenter = nullptr;
    bool m_ObjekteErzeugt = false;
    bool m_BeendenNachRennen = false; // the quit waits for the race window to go
    Qt::WindowStates m_ZustandVorRennen = Qt::WindowNoState; // restored when the race ends
    bool m_FuerRennenMinimiert = false; // minimised for the race window now open
    bool m_PlatzGeladen = false;
    // The last place of the window shown normal (frame corner, client size): what a maximised
    // window stores, since it returns there when it is restored.
    QRect m_NormalPlatz;
    void MerkeNormalPlatz();
};

// The main window object, for code that needs the form itself (nullptr outside its life).
extern TFormMain* FormMain;
// Open extra-monitor windows of a race (filled and emptied by the race window and the start
// centre; created empty by the main window's start-up).
extern QList<QPointer<QWidget>>* MonitorFenster;

// Application caption and the main window's caption after the first showing.
inline constexpr const char* AnwendungsTitel = "Lapwerk-ZT";
inline constexpr const char* HauptFensterTitel =
    "Lapwerk-ZT PC-Rundenzähler für analoge und digitale Rennbahnen (F1=Hilfe)";
