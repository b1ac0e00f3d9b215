/*
 * Keeps a design name and a fixed-positions flag for each of nine monitors and shows those of the
 * selected one. Selecting a monitor, choosing a design and removing one all go through
 * ZeigeScreen, which updates the arrays and the widgets and then has SchreibeSession copy all nine
 * entries into the session and send the refresh message. It returns false when no preview could be
 * shown, and the callers that pass a name then drop it with Vergiss. The tick box takes a shorter
 * way and writes its flag directly.
 */
#include "screens/ui/FrScreenAuswahl.h"

#include "core/LwNachrichten.h"
#include "core/UBilder.h"
#include "race/URennScreenWahl.h"
#include "screens/ui/FoHoleNeuenScreen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace {

const QString HinweisAuswaehlen = QStringLiteral("Rennbildschirm auswählen");
const QString HinweisEntfernen = QStringLiteral("Rennbildschirm wieder entfernen");

// Without a program-wide chooser the result is empty, which AuswahlClick treats like a cancelled
// choice.
QString ZeigeChooser()
{
    if (!FormHoleNeuenScreen)
        return {};
    FormHoleNeuenScreen->exec();
    return FormHoleNeuenScreen->Ergebnis();
}

} // namespace

QString RBSOrdnerName(const QString& name)
{
    // Takes whichever separator comes last, so "Oval/Nacht" gives "Nacht". With no separator both
    // searches give -1, and the copy starts at 0 with the whole name.
    const int ende =
        std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    return name.mid(ende + 1);
}

TFrameScreenAuswahl::TFrameScreenAuswahl(QWidget* owner, QChar rennArt)
    : QFrame(owner), HoleNeuenScreen(&ZeigeChooser), m_RennArt(rennArt.toUpper())
{
    setObjectName(QStringLiteral("FrameScreenAuswahl"));
    imgScreen = new QLabel(this);
    imgScreen->setObjectName(QStringLiteral("imgScreen"));
    imgScreen->setFixedSize(160, 120);
    imgScreen->setScaledContents(true);
    imgScreen->setFrameShape(QFrame::StyledPanel);
    lbName = new QLabel(this);
    lbName->setTextFormat(Qt::PlainText);
    lbName->setObjectName(QStringLiteral("lbName"));
    btnAuswahl = new QPushButton(HinweisAuswaehlen, this);
    btnAuswahl->setObjectName(QStringLiteral("btnAuswahl"));
    btnKeinScreen = new QToolButton(this);
    btnKeinScreen->setObjectName(QStringLiteral("btnKeinScreen"));
    btnKeinScreen->setText(QStringLiteral("X"));
    btnKeinScreen->setCheckable(true);
    cbFahrerFix = new QCheckBox(QStringLiteral("Fahrer haben feste Positionen"), this);
    cbFahrerFix->setObjectName(QStringLiteral("cbFahrerFix"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(imgScreen, 0, 0, 1, 2);
    layout->addWidget(lbName, 1, 0, 1, 2);
    layout->addWidget(btnAuswahl, 2, 0);
    layout->addWidget(btnKeinScreen, 2, 1);
    layout->addWidget(cbFahrerFix, 3, 0, 1, 2);

    connect(btnAuswahl, &QPushButton::clicked, this, &TFrameScreenAuswahl::AuswahlClick);
    connect(btnKeinScreen, &QToolButton::clicked, this, &TFrameScreenAuswahl::KeinScreenClick);
    // Uses toggled, which setChecked also emits, hence the guard m_Unterdrueckt. The no-screen
    // button uses clicked, which setChecked does not emit, so its state can be set freely.
    connect(cbFahrerFix, &QCheckBox::toggled, this, &TFrameScreenAuswahl::FahrerFixClick);

    // Needs all widgets created above, and does not write to the session.
    ZeigeKeinScreen();
    btnKeinScreen->setVisible(m_RennArt != QLatin1Char('R'));
}

void TFrameScreenAuswahl::PasseAuswahlBreiteAn()
{
    QStyleOptionButton option;
    option.initFrom(btnAuswahl);
    option.text = btnAuswahl->text();
    const QRect inhalt =
        btnAuswahl->style()->subElementRect(QStyle::SE_PushButtonContents, &option, btnAuswahl);
    // The space the style takes around the caption. With a button 200 wide and contents of 184 it
    // is 16; a caption of 150 then needs 150 + 16 + 2 = 168, which wins over a size hint of 160.
    const int rand = std::max(0, option.rect.width() - inhalt.width());
    const int noetig = btnAuswahl->fontMetrics().horizontalAdvance(HinweisAuswaehlen) + rand + 2;
    btnAuswahl->setMinimumWidth(std::max(noetig, btnAuswahl->sizeHint().width()));
}

void TFrameScreenAuswahl::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    PasseAuswahlBreiteAn();
}

void TFrameScreenAuswahl::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    // A new style or font can change the padding or the text width, so the minimum is measured
    // again.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
        PasseAuswahlBreiteAn();
}

// Points into the shared session, or is null when there is no GlobalData. Kinds other than "Q" and
// "T" use the race entry.
tsessionScreenAuswahl* TFrameScreenAuswahl::SessionAuswahl() const
{
    if (!GlobalData)
        return nullptr;
    tSession& s = GlobalData->Session;
    if (m_RennArt == QLatin1Char('Q'))
        return &s.sessionScreenAuswahlQ;
    if (m_RennArt == QLatin1Char('T'))
        return &s.sessionScreenAuswahlT;
    return &s.sessionScreenAuswahlR;
}

void TFrameScreenAuswahl::SetzeAuswahl(const tsessionScreenAuswahl& auswahl)
{
    // All nine entries are copied before anything is shown, because WaehleMonitor writes the whole
    // arrays to the session; showing earlier would store old names for the other monitors.
    for (int m = 0; m <= 8; ++m) {
        m_Namen[m] = auswahl.ScreenName[m];
        m_FahrerFix[m] = auswahl.FahrerFix[m];
    }
    WaehleMonitor(0);
}

void TFrameScreenAuswahl::HoleAuswahl(tsessionScreenAuswahl& auswahl) const
{
    for (int m = 0; m <= 8; ++m) {
        auswahl.ScreenName[m] = m_Namen[m];
        auswahl.FahrerFix[m] = m_FahrerFix[m];
    }
}

void TFrameScreenAuswahl::WaehleMonitor(int monitor)
{
    // Out-of-range numbers are pulled to the nearest monitor: 12 becomes 8 and -1 becomes 0.
    m_Monitor = std::clamp(monitor, 0, 8);
    if (!ZeigeScreen(m_Monitor, m_Namen[m_Monitor], m_FahrerFix[m_Monitor]))
        Vergiss(m_Monitor);
}

bool TFrameScreenAuswahl::ZeigeScreen(int monitor, const QString& name, bool fahrerFix)
{
    const int m = std::clamp(monitor, 0, 8);
    m_FahrerFix[m] = fahrerFix;
    // setChecked would otherwise run FahrerFixClick, which writes to the entry of the selected
    // monitor and sends an additional refresh.
    m_Unterdrueckt = true;
    cbFahrerFix->setChecked(fahrerFix);
    m_Unterdrueckt = false;

    bool geladen = false;
    // Stored before the preview is tried, so after a failed load the name is still in the array
    // and the session until the caller runs Vergiss.
    m_Namen[m] = name;
    if (name.isEmpty()) {
        ZeigeKeinScreen();
    } else {
        QImage bild;
        const QString datei = FindePfadOhneGrossKlein(TFormHoleNeuenScreen::RennBildschirmOrdner(),
                                                      name + QStringLiteral("/Vorschau.jpg"));
        if (!datei.isEmpty())
            bild = LeseBildDatei(datei, imgScreen->size());
        // Covers both a preview that was not found and one that could not be read.
        if (bild.isNull()) {
            ZeigeKeinScreen();
        } else {
            imgScreen->setPixmap(QPixmap::fromImage(bild));
            lbName->setText(RBSOrdnerName(name));
            imgScreen->setToolTip(lbName->text());
            btnKeinScreen->setChecked(false);
            btnKeinScreen->setToolTip(HinweisEntfernen);
            geladen = true;
        }
    }
    SchreibeSession();
    return geladen;
}

void TFrameScreenAuswahl::ZeigeKeinScreen()
{
    imgScreen->clear();
    imgScreen->setToolTip(QString());
    lbName->clear();
    btnKeinScreen->setChecked(true);
    btnKeinScreen->setToolTip(HinweisAuswaehlen);
}

void TFrameScreenAuswahl::Vergiss(int monitor)
{
    // An empty name also makes ZeigeScreen return false; stopping here saves a second session
    // write and message.
    if (m_Namen[monitor].isEmpty())
        return;
    m_Namen[monitor].clear();
    SchreibeSession();
}

void TFrameScreenAuswahl::SchreibeSession()
{
    // The session is updated before the message goes out, so receivers reading it find the new
    // choice. The message is sent even without a session.
    if (tsessionScreenAuswahl* s = SessionAuswahl())
        HoleAuswahl(*s);
    SendFrameChange(QStringLiteral("InfoRBSRefresh"));
}

void TFrameScreenAuswahl::AuswahlClick()
{
    // An empty result keeps the current design.
    const QString ergebnis = HoleNeuenScreen ? HoleNeuenScreen() : QString();
    if (ergebnis.isEmpty())
        return;
    if (!ZeigeScreen(m_Monitor, ergebnis, m_FahrerFix[m_Monitor]))
        Vergiss(m_Monitor);
}

void TFrameScreenAuswahl::KeinScreenClick(bool gedrueckt)
{
    // The button has already toggled when this runs. Pressed removes the design and clears the
    // flag; released opens the chooser.
    if (gedrueckt) {
        ZeigeScreen(m_Monitor, QString(), false);
        return;
    }
    AuswahlClick();
    // After a cancelled or failed choice there is still no design, so the button is pressed again
    // to match.
    if (m_Namen[m_Monitor].isEmpty())
        btnKeinScreen->setChecked(true);
}

void TFrameScreenAuswahl::FahrerFixClick(bool an)
{
    if (m_Unterdrueckt)
        return;
    m_FahrerFix[m_Monitor] = an;
    SchreibeSession();
}
