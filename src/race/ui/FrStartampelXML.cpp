/*
 * Overlays the start light on its host window and carries out what the sequencer m_Ablauf asks for
 * through IStartampelAnsicht. A start enters through StarteAmpelAblauf and is passed straight on;
 * the view methods then place the frame and lamps and switch them. PlatziereRahmen has to come
 * before PlatziereLampe, because it hides all lamps. A second path, driven by m_SpiegelTimer,
 * copies the finished picture into GlobalData->RunTime and signals it for the extra monitors.
 */
#include "race/ui/FrStartampelXML.h"

#include "core/UBilder.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "race/ui/StartAmpel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

// m_Ablauf is the first member, so it receives this frame's pointer before lamps, label and button
// exist; its constructor must not call the view.
TFrameStartAmpelXML::TFrameStartAmpelXML(QWidget* host) : QWidget(host), m_Ablauf(this)
{
    setAutoFillBackground(false);
    for (int i = 0; i < 5; ++i) {
        m_Lampen[size_t(i)] = new TAmpel(this);
        m_Lampen[size_t(i)]->hide();
    }
    m_Label = new QLabel(this);
    m_Label->setTextFormat(Qt::PlainText);
    m_Label->hide();
    m_Knopf = new QPushButton(QStringLiteral("Frühstart"), this);
    m_Knopf->setObjectName(QStringLiteral("btnFruehstart"));
    m_Knopf->setFocusPolicy(Qt::NoFocus);
    m_Knopf->hide();
    connect(m_Knopf, &QPushButton::clicked, this, [this] { m_Ablauf.FruehstartKnopf(); });
    m_SpiegelTimer.setInterval(50);
    connect(&m_SpiegelTimer, &QTimer::timeout, this, &TFrameStartAmpelXML::Spiegeln);
}

TFrameStartAmpelXML::~TFrameStartAmpelXML()
{
    m_SpiegelTimer.stop();
    // m_Ablauf is the last member to be destroyed, when the lamp array and the background are
    // already gone, so it has to let go of the view first.
    m_Ablauf.SetzeAnsicht(nullptr);
}

// The session flags are read here and not on each timer tick, so a changed setting takes effect at
// the next call. Without GlobalData mirroring is off.
void TFrameStartAmpelXML::Initialisiere()
{
    hide();
    bool spiegeln = false;
    if (GlobalData)
        for (int n = 1; n <= 8; ++n)
            spiegeln = spiegeln || GlobalData->Session.cbShowMonStartampel[n];
    if (spiegeln)
        m_SpiegelTimer.start();
    else
        m_SpiegelTimer.stop();
}

void TFrameStartAmpelXML::StarteAmpelAblauf(const QString& datei, int phase, bool dateiExplizit,
                                            bool ohneFruehstartKnopf, const QString& event)
{
    m_Ablauf.StarteAmpelAblauf(datei, phase, dateiExplizit, ohneFruehstartKnopf, event);
}

void TFrameStartAmpelXML::ZeigeRahmen(bool sichtbar)
{
    // Read before setVisible, since the 0 goes out just for a change from visible to hidden while
    // mirroring runs.
    const bool warSichtbar = isVisible();
    setVisible(sichtbar);
    if (sichtbar)
        raise();
    else if (warSichtbar && m_SpiegelTimer.isActive())
        emit StartampelMonitor(0);
}

QSize TFrameStartAmpelXML::HostGroesse() const
{
    return parentWidget() ? parentWidget()->size() : size();
}

void TFrameStartAmpelXML::PlatziereRahmen(const QRect& rahmen,
                                          const tRahmenHintergrund& hintergrund)
{
    // A valid colour wins over a picture; with neither, the part of the host under the frame
    // becomes the background.
    if (hintergrund.Farbe.isValid()) {
        m_Hintergrund = QImage(rahmen.size(), QImage::Format_RGB32);
        m_Hintergrund.fill(hintergrund.Farbe);
    } else if (!hintergrund.BildDatei.isEmpty()) {
        // Drawn at its own size in the frame: read within the frame's size at most.
        QString fehler;
        QImage bild = LeseBildDatei(hintergrund.BildDatei, rahmen.size(), &fehler);
        if (!bild.isNull())
            m_Hintergrund = std::move(bild);
        else // an unreadable picture keeps the previous background
            LogSystem(QStringLiteral("Startampel: ") + fehler);
    } else if (parentWidget()) {
        const bool warSichtbar = isVisible();
        hide(); // the copy shows the host, not this frame
        m_Hintergrund = parentWidget()->grab(rahmen).toImage();
        setVisible(warSichtbar);
    }
    setGeometry(rahmen);
    // Lamps the new layout does not place afterwards stay hidden.
    for (TAmpel* l : m_Lampen) {
        l->hide();
        l->raise();
    }
    // Needs the new geometry, as the button is placed from width() and height().
    PlatziereKnopf();
    update();
}

void TFrameStartAmpelXML::PlatziereLampe(int nr, const QRect& lampe)
{
    if (nr < 1 || nr > 5)
        return;
    TAmpel* l = m_Lampen[size_t(nr - 1)];
    l->setGeometry(lampe);
    l->show();
    l->raise();
}

void TFrameStartAmpelXML::LampeGeschaltet(int nr, quint8 phase)
{
    if (nr >= 1 && nr <= 5)
        m_Lampen[size_t(nr - 1)]->SetzePhase(phase);
}

void TFrameStartAmpelXML::LadeLampenBilder(const QString& rot, const QString& gelb,
                                           const QString& aus, const QString& gruen)
{
    for (TAmpel* l : m_Lampen) {
        l->SetzeRotBild(rot);
        l->SetzeGelbBild(gelb);
        l->SetzeAusBild(aus);
        l->SetzeGruenBild(gruen);
    }
}

void TFrameStartAmpelXML::ZeigeFruehstarter(const tFruehstarterAnzeige& anzeige)
{
    QFont font(anzeige.Schrift);
    font.setBold(true);
    if (anzeige.Hoehe > 0)
        font.setPixelSize(anzeige.Hoehe);
    m_Label->setFont(font);
    QPalette pal = m_Label->palette();
    pal.setColor(QPalette::WindowText, anzeige.Farbe);
    m_Label->setPalette(pal);
    m_Label->setText(anzeige.Text);
    // The size follows from font and text, so both are set before it.
    m_Label->adjustSize();
    m_Label->move(anzeige.X, anzeige.Y);
    m_Label->show();
    m_Label->raise();
}

void TFrameStartAmpelXML::VersteckeFruehstarter()
{
    m_Label->hide();
    m_Label->clear();
}

void TFrameStartAmpelXML::ZeigeFruehstartKnopf(bool sichtbar)
{
    PlatziereKnopf();
    m_Knopf->setVisible(sichtbar);
}

void TFrameStartAmpelXML::PlatziereKnopf()
{
    // Bottom right of the frame, above the lamps.
    m_Knopf->adjustSize();
    // A 90 x 25 button in a 400 x 300 frame lands at (310, 275).
    m_Knopf->move(width() - m_Knopf->width(), height() - m_Knopf->height());
    m_Knopf->raise();
}

void TFrameStartAmpelXML::paintEvent(QPaintEvent*)
{
    if (m_Hintergrund.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_Hintergrund);
}

void TFrameStartAmpelXML::Spiegeln()
{
    // Returning here leaves the flag set, so a lamp change on a hidden frame is still copied by a
    // later tick once the frame shows.
    if (!isVisible() || !m_Ablauf.SpiegelFlag() || !parentWidget() || !GlobalData)
        return;
    tRunTime& rt = GlobalData->RunTime;
    // geometry() is in the host's coordinates, which is what the host's grab expects. Width and
    // height are taken from the image, because on a scaled screen it has more pixels than the
    // frame's geometry.
    rt.StartampelBild =
        parentWidget()->grab(geometry()).toImage().convertToFormat(QImage::Format_RGB888);
    rt.StartampelBildBreite = rt.StartampelBild.width();
    rt.StartampelBildHoehe = rt.StartampelBild.height();
    m_Ablauf.LoescheSpiegelFlag();
    emit StartampelMonitor(1);
}
