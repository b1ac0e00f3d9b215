/*
 * Lets the user choose the track and press the start button, and announces both as frame events. A
 * choice runs RennbahnChange, which loads the track and then sends "RennbahnChange"; LadeWerte
 * brings in the session's track by the same way. The button, pressed by hand or by the autostart
 * timer, sends "btnStartClick" and leaves the start itself to the receivers.
 */
#include "race/ui/FrStartRennen.h"

#include "core/LwNachrichten.h"
#include "core/UBilder.h"
#include "core/UDBCache.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/cu/UCarreraCuVorStart.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

constexpr int BildBreite = 80;
constexpr int BildHoehe = 50;

QPixmap RennbahnBild()
{
    // A missing file is treated like an empty path, and the default picture steps in. Scaling
    // keeps the proportions inside 80 x 50, so a 1600 x 800 picture becomes 80 x 40.
    QString datei = GlobalData ? GlobalData->Rennbahn.BildPfad : QString();
    if (datei.isEmpty() || !QFileInfo(datei).isFile())
        datei = (GlobalData ? GlobalData->DatenPfad : QString()) +
                QStringLiteral("Bilder/designer.rennbahn.png");
    const QImage bild = LeseBildDatei(datei, QSize(BildBreite, BildHoehe));
    if (bild.isNull())
        return {};
    return QPixmap::fromImage(
        bild.scaled(BildBreite, BildHoehe, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TFrameStartRennen::TFrameStartRennen(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameStartRennen"));
    auto* gruppe = new QGroupBox(QStringLiteral("Rennbahn"), this);
    cbRennbahn = new QComboBox(gruppe);
    cbRennbahn->setObjectName(QStringLiteral("cbRennbahn"));
    btnStart = new QPushButton(QStringLiteral("Start"), gruppe);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setIconSize(QSize(BildBreite, BildHoehe));
    btnStart->setMinimumHeight(BildHoehe + 12);
    auto* zeile = new QVBoxLayout(gruppe);
    zeile->addWidget(cbRennbahn);
    zeile->addWidget(btnStart);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gruppe);

    Timer1.setInterval(1000);
    AutostartTimer.setSingleShot(true);
    AutostartTimer.setInterval(AutostartWarteMs);
    connect(cbRennbahn, &QComboBox::currentIndexChanged, this, &TFrameStartRennen::RennbahnChange);
    connect(btnStart, &QPushButton::clicked, this, &TFrameStartRennen::btnStartClick);
    connect(&Timer1, &QTimer::timeout, this, &TFrameStartRennen::Timer1Timer);
    // Autostart goes through click() rather than the slot: a disabled button ignores it, so no
    // second start is triggered while the race window is open.
    connect(&AutostartTimer, &QTimer::timeout, btnStart, &QPushButton::click);
}

void TFrameStartRennen::LadeRennbahnListe()
{
    const QString alt = cbRennbahn->currentText();
    // Refilling must not look like a choice: the first addItem into an empty box selects that
    // entry, and RennbahnChange would load its track.
    const QSignalBlocker sperre(cbRennbahn);
    cbRennbahn->clear();
    if (DataModul2) {
        QSqlQuery& q =
            DataModul2->OpenStamm(QStringLiteral("Select Course from CourseItems where Activ=1 "
                                                 "order by Course"));
        // The data module stands on the first row already.
        for (bool da = q.isActive() && q.isValid(); da; da = q.next())
            cbRennbahn->addItem(q.value(0).toString());
    }
    // If the former track is no longer in the list, findText gives -1 and the box shows no choice
    // rather than some other track.
    cbRennbahn->setCurrentIndex(cbRennbahn->findText(alt));
}

void TFrameStartRennen::LadeWerte()
{
    if (cbRennbahn->count() == 0)
        LadeRennbahnListe();
    const QString name = GlobalData ? GlobalData->Session.RennbahnName : QString();
    const int i = name.isEmpty() ? -1 : cbRennbahn->findText(name);
    if (i < 0)
        return;
    // setCurrentIndex signals only a change, so an index already selected needs the direct call
    // for the track to be loaded.
    if (cbRennbahn->currentIndex() == i)
        RennbahnChange();
    else
        cbRennbahn->setCurrentIndex(i);
}

void TFrameStartRennen::SpeichereWerte()
{
    if (GlobalData)
        GlobalData->Session.RennbahnName = cbRennbahn->currentText();
}

void TFrameStartRennen::RennbahnChange()
{
    const QString name = cbRennbahn->currentText();
    if (name.isEmpty())
        return;
    // The track is loaded before the rest, because the picture is read from GlobalData->Rennbahn
    // and the tooltip depends on CUBahn.
    if (DBCache)
        DBCache->LadeRennbahn(name);
    if (CarreraCuVorStart)
        CarreraCuVorStart->PruefeVorStart();
    btnStart->setIcon(QIcon(RennbahnBild()));
    SendFrameChange(QStringLiteral("RennbahnChange"));
    if (GlobalData)
        GlobalData->RennbahnGeaendert = false;
    btnStart->setToolTip(StartHinweis(GlobalData && GlobalData->RunTime.CUBahn));
}

QString TFrameStartRennen::StartHinweis(bool cuBahn)
{
    QString text =
        QStringLiteral("<b>Starten Sie hier den Rennbildschirm</b><br><br>"
                       "Im Rennbildschirm wählen Sie dann unten in der Funktionsleiste<br>"
                       "Training / Quali oder ein Rennen aus.<br>"
                       "<b>Tipp:</b> Über den Wechselbutton kann man auch im Rennbildschirm die "
                       "Fahrer/Fahrzeuge wechseln.<br>");
    if (cuBahn)
        text += QStringLiteral("<br>CU muss mit PC verbunden und eingeschaltet sein<br>");
    return text;
}

void TFrameStartRennen::btnStartClick()
{
    btnStart->setText(QStringLiteral("Bitte warten..."));
    QCoreApplication::processEvents();
    // Exceptions end here in the log, as they must not pass through Qt's event handling; the
    // button gets its caption back after a failure too.
    try {
        SendFrameChange(QStringLiteral("btnStartClick"));
    } catch (const std::exception& ex) {
        LogSystem(QStringLiteral("btnStartClick: ") + QString::fromLocal8Bit(ex.what()));
    } catch (...) {
        LogSystem(QStringLiteral("btnStartClick: unbekannter Fehler"));
    }
    btnStart->setText(QStringLiteral("Start"));
    QCoreApplication::processEvents();
}

void TFrameStartRennen::AutostartPruefen()
{
    Timer1.start();
}

void TFrameStartRennen::Timer1Timer()
{
    // Timer1 repeats by default, so it is stopped here to give a single check. Calling
    // AutostartPruefen again within the second restarts the interval. The setting is read at this
    // moment, and AutostartTimer then adds its own wait.
    Timer1.stop();
    if (ExtendedKonfig && ExtendedKonfig->bAutostart)
        AutostartTimer.start();
}
