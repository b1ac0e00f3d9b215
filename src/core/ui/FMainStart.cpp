// The main window's start-up and shutdown sequence. Every program-wide object of the running
// program is created here in a fixed order and freed in the shutdown below. Steps whose
// services are not part of this version yet are marked "Not yet present" at their place.
#include "core/ui/FMainStart.h"
#include "core/ui/FMain.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/UDBCacheFavoriten.h"
#include "core/UDatabase2.h"
#include "core/UDatenInstallation.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UObjectSession.h"
#include "core/URegHelper.h"
#include "core/USpeichernBeimBeenden.h"
#include "core/ui/FMainSkins.h"
#include "core/ui/FMainSymbole.h"
#include "datacenter/UControlInfo.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FrControlCenter.h"
#include "devices/URoundData.h"
#include "devices/cu/UCarreraCuVorStart.h"
#include "race/ui/FoRennControlCenter.h"
#include "race/ui/FoRennScreen.h"
#include "race/ui/FrConfigCenter2.h"
#include "race/ui/FrStartCenter2.h"
#include "screens/ULwScreen.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UScriptKatalog.h"
#include "series/USerie.h"
#include "series/ui/FoSRTeamFahrerWechsel.h"
#include "sound/UAudioEventItems.h"
#include "sound/USpeakEngine.h"
#include "statistics/UStatistikModul.h"
#include "statistics/ui/FrStatistikCenter2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QRandomGenerator>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace {

// The file of that name in the folder, letter case ignored; empty when there is none.
QString FindeDatei(const QString& ordner, const QString& name)
{
    const QStringList dateien = QDir(ordner).entryList(QDir::Files);
    for (const QString& d : dateien)
        if (d.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(ordner).filePath(d);
    return {};
}

} // namespace

TBahnModusErgebnis WendeBahnModusDateienAn(const QString& datenPfad, TDataModul2& db)
{
    TBahnModusErgebnis e;
    const QString null = FindeDatei(datenPfad, QStringLiteral("RbahnMode0.txt"));
    if (!null.isEmpty()) {
        QFile::remove(null);
        e.Modus = 0;
        return e;
    }
    for (int n = 5; n >= 1; --n) {
        const QString marker = FindeDatei(datenPfad, QStringLiteral("RbahnMode%1.txt").arg(n));
        if (marker.isEmpty())
            continue;
        e.Modus = n;
        TTransaktion transaktion(db.ZConnection());
        e.Erfolg = transaktion.Begonnen() &&
                   db.ExecStamm(QStringLiteral("Delete from CourseItems where Mode <> :Mode"),
                                {{QStringLiteral("Mode"), n}});
        QString fehler;
        if (e.Erfolg) {
            e.GeloeschteBahnen = std::max(0, db.ZQuery1.numRowsAffected());
            // The track categories' cached counts would still count the deleted tracks.
            e.Erfolg = e.GeloeschteBahnen == 0 || VerwerfeKategorieZahlen(ciRennbahn, &fehler);
            e.Erfolg = e.Erfolg && transaktion.Commit();
        }
        if (!e.Erfolg) {
            transaktion.Rollback();
            e.GeloeschteBahnen = 0;
            LogSystem(
                QStringLiteral("RbahnMode%1.txt: Rennbahnen konnten nicht gelöscht werden: %2")
                    .arg(n)
                    .arg(fehler.isEmpty() ? db.LetzterFehler() : fehler));
            return e;
        }
        LogSystem(QStringLiteral("RbahnMode%1.txt: %2 Rennbahnen mit anderem Modus gelöscht")
                      .arg(n)
                      .arg(e.GeloeschteBahnen));
        QFile::remove(marker);
        return e;
    }
    return e;
}

int SprachEngineAusWert(int wert)
{
    return wert < 0 || wert > 2 ? 0 : wert;
}

void TFormMain::FormCreate()
{
    // 1. Creation flag, the F1 hot key, the documents window closed.
    HauptFensterErzeugen = true;
    m_HotKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    m_HotKey->setContext(Qt::ApplicationShortcut);
    connect(m_HotKey, &QShortcut::activated, this, &TFormMain::HotKeyF1);
    m_DokumenteOffen = false;

    // 2. The program-wide objects.
    ErzeugeProgrammObjekte();

    // 3. Handles and flags.
    HauptFensterHandle = this;
    FormMain = this;
    RennScreenHandle = nullptr;
    CUErsterStart = true;

    // 4. Main buttons on the right or at the top.
    bool rechts = false;
    if (RegHelper)
        RegHelper->ReadBool(RegKeyEinstellungen, QStringLiteral("Hauptauswahl"), rechts);
    mnHauptmenueRechts->setChecked(rechts);
    LegeHauptknoepfeAus(rechts);

    // 5. Dates are shown with "." (the German locale of the program).
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // 6. The logo keeps its picture's size (the label centres it, never stretches it).
    Logo->setScaledContents(false);

    // 7. Icons and flags; the main buttons take the 32-pixel icons.
    LadeSymbole();
    const struct
    {
        QToolButton* Knopf;
        int Symbol;
    } knoepfe[] = {{btnStartCenter, 27},     {btnControlCenter, 25}, {btnConfigCenter, 3},
                   {btnStatistikCenter, 28}, {btnInfo, 26},          {btnExit, 24}};
    for (const auto& k : knoepfe)
        k.Knopf->setIcon(Symbol(k.Symbol, 32));
    if (GlobalData) {
        QString fehler;
        if (!LadeFlaggen(GlobalData->DatenPfad + QStringLiteral("Flaggen"), &fehler))
            ZeigeFehler(QStringLiteral("Laden der Flaggen: ") + fehler);
    }

    // 8. The list of extra-monitor windows.
    delete MonitorFenster;
    MonitorFenster = new QList<QPointer<QWidget>>;

    // 9. The program's messages.
    RegistriereNachrichten();

    // 10. QRandomGenerator::global() is seeded by the system; nothing to do.

    // 11. Skins.
    LadeSkinEinstellungen();

    // 12. Speech engine ("SprachEngine": 0 and 1 the machine's speech, 2 none).
    const int engine =
        SprachEngineAusWert(RegLeseInteger(RegKeyEinstellungen, QStringLiteral("SprachEngine"), 0));
    if (!SpeakEngine)
        ErzeugeSpeakEngine();
    SpeakEngine->Init(engine);

    // 13. Script language.
    if (GlobalData)
        GlobalData->ScriptEngine.ScriptSprache = QStringLiteral("PascalScript");

    // 14. Databases. Without them the program ends: nothing below runs.
    if (!DataModul2 || !DataModul2->Verbinden()) {
        m_Abgebrochen = true;
        HauptFensterErzeugen = false;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }

    // 15. The program sets the Control Unit values of the session.
    GlobalData->Session.ControlCenterCU.CUWerteSetztLapwerk = true;

    // 16. Track-mode marker files.
    WendeBahnModusDateienAn(GlobalData->DatenPfad, *DataModul2);

    // 17. General data.
    TObjAllgDaten().Laden();

    // 18. The master-data cache again, with the picture size of the general settings.
    FreigebeDBCache();
    ErzeugeDBCache(GlobalData->Session.AllgemeineEinstellungen.AuswahlBildWidth,
                   GlobalData->Session.AllgemeineEinstellungen.AuswahlBildHeight);

    // 19. The race session of the last run (a fresh install's first start: the shipped race
    // screen as the chosen one).
    LadeStartSession();

    // 20. Favourites.
    if (GlobalData->FahrzeugFavoFahrer)
        GlobalData->FahrzeugFavoFahrer->Laden();

    // 21. Extended settings.
    if (!ExtendedKonfig)
        ErzeugeExtendedKonfig();
    ExtendedKonfig->Laden();

    // 22. The placeholder pictures of the screen designer.
    InitDesignerBilder();
    // 23. Old single-lap race days.
    if (RoundDataHelper)
        RoundDataHelper->LoescheAlteRenntage();
    // 24. The add-on catalogue.
    if (AddOnRBSManager)
        AddOnRBSManager->ScanAddOns();

    // 25./26. The four centres; the start centre loads its values.
    ErzeugeCenter();

    // 27. The catalogue of the script API; without it no script can run, so the start ends.
    QString katalogFehler;
    if (!InitScriptKatalog(&katalogFehler)) {
        ZeigeFehler(katalogFehler);
        m_Abgebrochen = true;
        HauptFensterErzeugen = false;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }

    // 28. Key simulation off.
    GlobalData->TastenSimulationAktiv = false;
    mnTastenSimulationAktivieren->setChecked(false);

    // 29. Creation done.
    HauptFensterErzeugen = false;
    Timer1->start();
}

void TFormMain::ErzeugeProgrammObjekte()
{
    m_ObjekteErzeugt = true;
    ErzeugeFahrzeugFavoFahrer();
    // Points table, first series, team list, second and third series.
    ErzeugeSerienObjekte();
    GlobalData->RunTime.StartampelBild = QImage();
    // RealTimeCriticalSection exists with the shared records (ErzeugeLkData).
    tAllgemeineEinstellungen& allg = GlobalData->Session.AllgemeineEinstellungen;
    allg.AuswahlBildWidth = 30;
    allg.AuswahlBildHeight = 25;
    allg.AuswahlFahrerLen = 210;
    allg.AuswahlFahrzeugLen = 210;
    allg.AuswahlAnzahlEintraege = 0;
    QFont auswahl = allg.AuswahlSlotFont;
    auswahl.setPointSize(8);
    auswahl.setBold(true);
    allg.AuswahlSlotFont = auswahl;
    for (int i = 1; i <= 8; ++i) {
        tSlotFarbe& slot = GlobalData->Session.SlotFarben[i];
        slot.IsColorSet = false;
        slot.Font = QFont();
        slot.SlotBackgroundColor = clWhite;
    }
    GlobalData->Session.OptionenRennen.AktiveAddOns.clear();
    // "Global", then "Fa" and "Fz" for each index 0..8.
    ErzeugeAudioEventListen();
    ErzeugeDBCache(30, 25);
}

void TFormMain::ErzeugeCenter()
{
    // Born in the area that shows them: taken into it at their first showing, the centres
    // would be moved there, and under a skin every widget of a moved centre is styled anew.
    m_StartCenter = new TFrameStartCenter2(m_ClientBereich);
    m_StatistikCenter = new TFrameStatistikCenter2(m_ClientBereich);
    m_DataCenter = new TFrameControlCenter(m_ClientBereich);
    m_DataCenter->setObjectName(QStringLiteral("ControlCenter2"));
    m_ConfigCenter = new TFrameConfigCenter2(m_ClientBereich);
    m_ConfigCenter->setObjectName(QStringLiteral("ConfigCenter2"));
    TFormFahrerDaten::VerbindeEditoren();
    TFormSRTeamFahrerWechsel::Verbinde();
    for (QWidget* c :
         {static_cast<QWidget*>(m_StartCenter), static_cast<QWidget*>(m_StatistikCenter),
          static_cast<QWidget*>(m_DataCenter), static_cast<QWidget*>(m_ConfigCenter)})
        c->hide();
    // The window opens on its logo: the start centre loads its values and lists when it is
    // first shown.
    m_StartCenter->LadeBeimErstenZeigen();
}

void TFormMain::showEvent(QShowEvent* e)
{
    if (!e->spontaneous() && !m_ErsteAnzeigeErledigt && !m_Abgebrochen) {
        m_ErsteAnzeigeErledigt = true;
        FormShow();
    }
    QMainWindow::showEvent(e);
}

void TFormMain::FormShow()
{
    // 1. Placement: restored before the window was mapped (setVisible), maximised again when
    // it was maximised at the last quit.
    // 2. The first showing suppresses the centres' fade.
    GlobalData->ErsteAnzeige = true;
    // 3. Tool tips are on by default.
    // 4. The race control dialog, freed with this window.
    if (!FrmRennControlCenter)
        FrmRennControlCenter = new TFrmRennControlCenter(this);
    // 5. The start centre reloads its lists.
    GlobalData->RennbahnListeGeaendert = true;
    GlobalData->FahrerListeGeaendert = true;
    GlobalData->FahrzeugListeGeaendert = true;
    // 6. Start centre.
    m_StartCenter->Aktualisiere();
    m_StartCenter->SetzeKodierungen();
    // 7. Data centre and configuration centre load their settings; all stay hidden until chosen.
    m_DataCenter->LadeEinstellungen(0);
    m_ConfigCenter->LadeEinstellungen(1);
    // 8. Caption.
    setWindowTitle(QString::fromUtf8(HauptFensterTitel));
    // 9. The cars' service lights.
    if (StatistikHelper)
        StatistikHelper->AktualisiereServiceAmpeln();
    GlobalData->ErsteAnzeige = false;
}

void TFormMain::Timer1Timer()
{
    Timer1->stop();
    if (m_Abgebrochen || !ExtendedKonfig || !ExtendedKonfig->bAutostart)
        return;
    QCoreApplication::processEvents();
    // The button itself is pressed: the start centre opens wherever the window is.
    btnStartCenter->click();
}

void TFormMain::closeEvent(QCloseEvent* e)
{
    if (!m_Geschlossen && !m_Abgebrochen && SchliesseErstRennScreen()) {
        e->ignore();
        return;
    }
    if (!m_Geschlossen && !m_Abgebrochen)
        FormClose();
    QMainWindow::closeEvent(e);
}

bool TFormMain::SchliesseErstRennScreen()
{
    // The race window uses the device list, the master-data cache and the series objects that
    // the shutdown frees: it must be gone first, and it goes by its own close path.
    TFormRennScreen* rennScreen = m_StartCenter ? m_StartCenter->RennScreen() : nullptr;
    if (!rennScreen)
        return false;
    m_BeendenNachRennen = true;
    connect(rennScreen, &QObject::destroyed, this, &TFormMain::RennScreenFreigegeben,
            Qt::UniqueConnection);
    if (!rennScreen->Ablauf().Schliesst())
        rennScreen->close();
    if (!rennScreen->Ablauf().Schliesst()) {
        // The race window refused to close: the program keeps running.
        m_BeendenNachRennen = false;
        disconnect(rennScreen, &QObject::destroyed, this, &TFormMain::RennScreenFreigegeben);
    }
    return m_BeendenNachRennen;
}

void TFormMain::RennScreenFreigegeben()
{
    if (!std::exchange(m_BeendenNachRennen, false))
        return;
    // The close event of the quit was ignored; it is given again now that nothing uses the
    // objects the shutdown frees.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TFormMain::FormClose()
{
    m_Geschlossen = true;
    // 1. The hot key.
    delete m_HotKey;
    m_HotKey = nullptr;
    // 2. The start centre's values.
    m_StartCenter->SpeichereWerte();
    m_DataCenter->Schliesse();
    m_ConfigCenter->Schliesse();
    // 3. The Control Unit pre-start link.
    if (CarreraCuVorStart)
        CarreraCuVorStart->StopVorStart();
    // 4. Race session and favourites; a store that refuses the write is told to the user.
    SpeichereBeimBeenden();
    // 5. Placement and skin name.
    SpeichereFensterPosition();
    if (m_Skins)
        m_Skins->SpeichereSkinName();
    // 6. The program-wide objects.
    FreigebeProgrammObjekte();
}

void TFormMain::FreigebeProgrammObjekte()
{
    if (!m_ObjekteErzeugt)
        return;
    m_ObjekteErzeugt = false;
    FreigebeAudioEventListen();
    FreigebeRennbahnDevList();
    FreigebeDBCache();
    FreigebeFahrzeugFavoFahrer();
    FreigebeSerienObjekte();
    if (GlobalData) {
        GlobalData->RunTime.StartampelBild = QImage();
        GlobalData->Session.OptionenRennen.AktiveAddOns.clear();
    }
    FreigebeFlaggen();
    FreigebeScriptKatalog();
    delete MonitorFenster;
    MonitorFenster = nullptr;
    // The icon lists stay until the window goes: the frames still show them.
}
