/*
 * Builds the page for online races and runs their activation against the web server. The settings
 * go from GlobalData's session into the controls in LadeWerte and back in SpeichereWerte, which
 * each click on the activate button calls first. That click then loads the chosen design's
 * definition, asks HttpHelper for the web folders, creates the event, uploads the design and only
 * then switches OnlineManager on. A second tab is added when needed and serves both as the
 * one-time folder setup and as the error page. Hovering a QR button redraws the code from the link
 * labels, which the activation fills.
 */
#include "online/ui/FrOnline.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineEinrichten.h"
#include "online/UOnlineVariablen.h"
#include "online/ui/FrOnlineDesignAuswahl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The installation's session name of the web-folder request, kept as a setting.
QString SitzungsName()
{
    const QString wert = RegLeseString(RegKeyEinstellungen, QStringLiteral("OnlineSitzung"));
    // An empty setting counts as not set, so the request goes out with a name in either case.
    return wert.isEmpty() ? QStringLiteral("Xvyd34") : wert;
}

// Gives an empty string when there is no OnlineManager, so callers can join link texts without
// checking. The result is then just "/" and the folder name.
QString BaseLink()
{
    return OnlineManager ? OnlineManager->BaseLink : QString();
}

// Paints the QR picture of the page, scaled to whole pixels from the top left corner.
class TQRFlaeche : public QWidget
{
public:
    // Keeps a reference, not a copy. The owner changes the picture by assigning to the same QImage
    // and calling update(); the widget never has to be told about a new image.
    TQRFlaeche(const QImage& bild, QWidget* parent) : QWidget(parent), m_Bild(bild) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // With no picture the area stays white. Leaving here also keeps the divisions below from
        // running with a width or height of 0.
        if (m_Bild.isNull())
            return;
        // The shorter side of the widget sets the scale, which fits a square picture such as a QR
        // code. A 30x30 picture in a 300x120 widget gets 120 / 30 = 4 and is drawn 120x120 at the
        // left edge.
        const double faktor = width() < height() ? double(width()) / m_Bild.width()
                                                 : double(height()) / m_Bild.height();
        p.drawImage(QRect(0, 0, int(m_Bild.width() * faktor), int(m_Bild.height() * faktor)),
                    m_Bild);
    }

private:
    const QImage& m_Bild;
};

// Only sets the name and the hand cursor. Underlining, colour and opening the link come from
// eventFilter, so the label needs the frame installed as its event filter.
QLabel* LinkLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

// The setting overrides the built-in address, and an empty setting falls back to it. The
// constructor puts the result into sallopenlink, where it stays until btnSessionAnlegenClick
// replaces it with the base link of the server.
QString TFrameOnline::AlleRennenLink()
{
    const QString wert = RegLeseString(RegKeyEinstellungen, QStringLiteral("OnlineAlleRennenLink"));
    return wert.isEmpty() ? QStringLiteral("www.example.org/lapwerk-online") : wert;
}

TFrameOnline::TFrameOnline(QWidget* parent)
    : QWidget(parent), pcOnline(new QTabWidget(this)), tsOnlineRennen(new QWidget),
      tsPage2(new QWidget(this)) // owned by the frame until it becomes a tab
{
    setObjectName(QStringLiteral("FrameOptionenOnline"));
    pcOnline->setObjectName(QStringLiteral("pcOnline"));
    tsOnlineRennen->setObjectName(QStringLiteral("tsOnlineRennen"));
    tsPage2->setObjectName(QStringLiteral("tsPage2"));
    // Until it becomes a tab the page is a plain child of the frame and in no layout. Without
    // hide() it would appear on top of the tabs as soon as the frame is shown.
    tsPage2->hide();
    pcOnline->addTab(tsOnlineRennen, Symbol(130, 16), QStringLiteral("Online Rennen"));
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->addWidget(pcOnline);

    // "Online Rennen"
    auto* seite = new QGridLayout(tsOnlineRennen);
    seite->addWidget(new QLabel(QStringLiteral("Online Design auswählen")), 0, 0);
    FrameOnlineDesignAuswahl1 = new TFrameOnlineDesignAuswahl(tsOnlineRennen);
    FrameOnlineDesignAuswahl1->setObjectName(QStringLiteral("FrameOnlineDesignAuswahl1"));
    // Two columns: the design choice fills rows 1 and 2 on the left, while on the right the infos
    // take rows 0 and 1, the further settings row 2 and the activate button row 3.
    seite->addWidget(FrameOnlineDesignAuswahl1, 1, 0, 2, 1);

    auto* infos = new QGroupBox(
        QStringLiteral("Infos - Maus über Button stellen wird ein QRCode erzeugt"), tsOnlineRennen);
    auto* g = new QGridLayout(infos);
    // These buttons have no click handler. The event filter makes them react to the mouse
    // entering, which is what draws the QR code.
    auto qrKnopf = [&](const QString& name, const QString& text) {
        auto* b = new QToolButton(infos);
        b->setObjectName(name);
        b->setText(text);
        b->installEventFilter(this);
        return b;
    };
    sbA1 = new QLabel(QStringLiteral("Link zu allen öffentlichen Online Rennen"), infos);
    sallopenlink = LinkLabel(QStringLiteral("sallopenlink"), infos);
    sallopenlink->setText(AlleRennenLink());
    sbA = qrKnopf(QStringLiteral("sbA"), QStringLiteral("QR"));
    sbB1 = new QLabel(QStringLiteral("Link zu Ihrem öffentlichen Online Rennen"), infos);
    sbB1->setObjectName(QStringLiteral("sbB1"));
    sopenLink = LinkLabel(QStringLiteral("sopenLink"), infos);
    sbB = qrKnopf(QStringLiteral("sbB"), QStringLiteral("QR"));
    sbC1 = new QLabel(QStringLiteral("Link zu Ihrem privaten Online Rennen"), infos);
    sbC1->setObjectName(QStringLiteral("sbC1"));
    sprivateLink = LinkLabel(QStringLiteral("sprivateLink"), infos);
    sbC = qrKnopf(QStringLiteral("sbC"), QStringLiteral("QR"));
    int zeile = 0;
    // Each tuple becomes one grid row of caption, link and QR button, in rows 0 to 2. zeile then
    // stands at 3 for the drivers' row and goes on counting for the rows below.
    for (auto [label, link, knopf] :
         {std::tuple{sbA1, sallopenlink, sbA}, std::tuple{sbB1, sopenLink, sbB},
          std::tuple{sbC1, sprivateLink, sbC}}) {
        g->addWidget(label, zeile, 0);
        g->addWidget(link, zeile, 1);
        g->addWidget(knopf, zeile, 2);
        link->installEventFilter(this);
        ++zeile;
    }
    g->addWidget(new QLabel(QStringLiteral("Link zu ihrem Rennen für die einzelnen Fahrer")), zeile,
                 0);
    auto* fahrer = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        // The array index is zero-based, names and texts count from 1: sbF[0] is "sbF1" and shows
        // "F1". ZeigeQRCode relies on the same offset for the page number.
        sbF[i] = qrKnopf(QStringLiteral("sbF%1").arg(i + 1), QStringLiteral("F%1").arg(i + 1));
        fahrer->addWidget(sbF[i]);
    }
    g->addLayout(fahrer, zeile++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("QRCode")), zeile, 0);
    sQRCodeInfo = new QLabel(infos);
    sQRCodeInfo->setObjectName(QStringLiteral("sQRCodeInfo"));
    g->addWidget(sQRCodeInfo, zeile++, 1, 1, 2);
    sQRCodeLink = new QLabel(infos);
    sQRCodeLink->setObjectName(QStringLiteral("sQRCodeLink"));
    g->addWidget(sQRCodeLink, zeile++, 1, 1, 2);
    // The area is bound to the member m_QRBild itself, so ZeichneQRCode must assign to that member
    // for a new code to appear.
    PaintBox1 = new TQRFlaeche(m_QRBild, infos);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setMinimumSize(120, 120);
    g->addWidget(PaintBox1, zeile, 1);
    seite->addWidget(infos, 0, 1, 2, 1);

    gbWeitereEinstellungen = new QGroupBox(
        QStringLiteral("Weitere Einstellungen (vor dem Aktivieren einstellen)"), tsOnlineRennen);
    gbWeitereEinstellungen->setObjectName(QStringLiteral("gbWeitereEinstellungen"));
    auto* w = new QGridLayout(gbWeitereEinstellungen);
    eEventName = new QLineEdit(gbWeitereEinstellungen);
    eEventName->setObjectName(QStringLiteral("eEventName"));
    cbOnlinePrivat =
        new QCheckBox(QStringLiteral("Privates Online Rennen einrichten"), gbWeitereEinstellungen);
    cbOnlinePrivat->setObjectName(QStringLiteral("cbOnlinePrivat"));
    cbAktivierungszeit = new QComboBox(gbWeitereEinstellungen);
    cbAktivierungszeit->setObjectName(QStringLiteral("cbAktivierungszeit"));
    // The entries are read back as numbers in SpeichereWerte, so each text must stay a plain
    // integer. The stored index refers to this order too; inserting or moving entries would change
    // what saved settings mean. The same holds for the days below.
    cbAktivierungszeit->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("4"), QStringLiteral("5")});
    cbOnlineZeitraum = new QComboBox(gbWeitereEinstellungen);
    cbOnlineZeitraum->setObjectName(QStringLiteral("cbOnlineZeitraum"));
    cbOnlineZeitraum->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    w->addWidget(new QLabel(QStringLiteral("Name des Events")), 0, 0);
    w->addWidget(eEventName, 0, 1, 1, 2);
    w->addWidget(cbOnlinePrivat, 1, 0, 1, 3);
    w->addWidget(new QLabel(QStringLiteral("Aktualisierungszeit")), 2, 0);
    w->addWidget(cbAktivierungszeit, 2, 1);
    w->addWidget(new QLabel(QStringLiteral("Sek.")), 2, 2);
    w->addWidget(
        new QLabel(QStringLiteral("Zeitraum wie lang das letzte Online Rennen aufrufbar bleibt")),
        3, 0);
    w->addWidget(cbOnlineZeitraum, 3, 1);
    w->addWidget(new QLabel(QStringLiteral("Tage")), 3, 2);
    seite->addWidget(gbWeitereEinstellungen, 2, 1);

    btnAktiviereOnline = new QPushButton(
        Symbol(130, 16), QStringLiteral("Online Rennen aktivieren"), tsOnlineRennen);
    btnAktiviereOnline->setObjectName(QStringLiteral("btnAktiviereOnline"));
    seite->addWidget(btnAktiviereOnline, 3, 1);

    // "Einmaliges Einrichten", hidden until needed.
    auto* einrichten = new QVBoxLayout(tsPage2);
    sMemo1 = new QPlainTextEdit(tsPage2);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    sMemo1->setReadOnly(true);
    sGroupBoxEinmalig = new QGroupBox(QStringLiteral("Online Web Verzeichnis einrichten"), tsPage2);
    sGroupBoxEinmalig->setObjectName(QStringLiteral("sGroupBoxEinmalig"));
    auto* e = new QHBoxLayout(sGroupBoxEinmalig);
    eSessionName = new QLineEdit(sGroupBoxEinmalig);
    eSessionName->setObjectName(QStringLiteral("eSessionName"));
    btnSessionAnlegen =
        new QPushButton(QStringLiteral("Web Verzeichnis einrichten"), sGroupBoxEinmalig);
    btnSessionAnlegen->setObjectName(QStringLiteral("btnSessionAnlegen"));
    e->addWidget(eSessionName);
    e->addWidget(btnSessionAnlegen);
    einrichten->addWidget(sMemo1);
    einrichten->addWidget(sGroupBoxEinmalig);

    connect(btnAktiviereOnline, &QPushButton::clicked, this,
            &TFrameOnline::btnAktiviereOnlineClick);
    connect(btnSessionAnlegen, &QPushButton::clicked, this, &TFrameOnline::btnSessionAnlegenClick);
}

// Fills the controls from the session. A stored index outside the list falls back to entry 1,
// which is 2 seconds for the interval and 20 days for the period: a stored 7 selects "2" in the
// first box. GlobalData must exist by then.
void TFrameOnline::LadeWerte()
{
    const tOnline& o = GlobalData->Session.Online;
    const int intervall = o.onlineAktivierungsIndex;
    cbAktivierungszeit->setCurrentIndex(
        intervall >= 0 && intervall < cbAktivierungszeit->count() ? intervall : 1);
    const int zeitraum = o.onlineZeitraumIndex;
    cbOnlineZeitraum->setCurrentIndex(
        zeitraum >= 0 && zeitraum < cbOnlineZeitraum->count() ? zeitraum : 1);
    eEventName->setText(o.onlineEventName);
    FrameOnlineDesignAuswahl1->SetzeDesign(o.onlineDesign);
}

// Reads the number from the selected text, not from the index: index 2 gives 30. With nothing
// selected the text is empty, toInt fails and 10 days are used.
int TFrameOnline::ZeitraumTage() const
{
    bool ok = false;
    const int tage = cbOnlineZeitraum->currentText().toInt(&ok);
    return ok ? tage : 10;
}

// Stores both the indexes, for LadeWerte to restore the boxes, and the values derived from them,
// for use in the race. Index 2 of the interval shows "3" and is stored as 3000 ms; text that is no
// number gives 2000 ms.
void TFrameOnline::SpeichereWerte()
{
    tOnline& o = GlobalData->Session.Online;
    o.onlineAktivierungsIndex = cbAktivierungszeit->currentIndex();
    o.onlineZeitraumIndex = cbOnlineZeitraum->currentIndex();
    bool ok = false;
    const int sekunden = cbAktivierungszeit->currentText().toInt(&ok);
    o.onlineAktivierungMs = ok ? sekunden * 1000 : 2000;
    o.onlineZeitraumTage = ZeitraumTage();
    o.onlineEventName = eEventName->text();
    o.onlineDesign = FrameOnlineDesignAuswahl1->HoleDesign();
    // The manager has its own copy of the interval, so a new choice has to be handed on to it
    // here.
    if (OnlineManager)
        OnlineManager->SendeIntervallMs = o.onlineAktivierungMs;
}

// Brings the flag and the controls into step. While online, the settings and the design are
// locked, but the activate button lies outside both groups and stays usable as the way to switch
// off. OnlineManager is used unchecked, so callers must have tested it.
void TFrameOnline::SetzeAktiv(bool aktiv)
{
    OnlineManager->OnlineAktiv = aktiv;
    gbWeitereEinstellungen->setEnabled(!aktiv);
    FrameOnlineDesignAuswahl1->setEnabled(!aktiv);
    const QIcon bild = Symbol(aktiv ? 131 : 130, 16);
    pcOnline->setTabIcon(pcOnline->indexOf(tsOnlineRennen), bild);
    btnAktiviereOnline->setIcon(bild);
    btnAktiviereOnline->setText(aktiv ? QStringLiteral("Online Rennen wieder deaktivieren")
                                      : QStringLiteral("Online Rennen aktivieren"));
}

// Shows the helper's last answer on the second tab. As the setup shares this page, title, icon,
// text and the visibility of the input group are set again each time.
void TFrameOnline::ZeigeFehlerSeite()
{
    // The page may still be there from an earlier failure or setup; an index below 0 means that it
    // is not a tab at the moment.
    if (pcOnline->indexOf(tsPage2) < 0)
        pcOnline->addTab(tsPage2, QString());
    const int i = pcOnline->indexOf(tsPage2);
    pcOnline->setTabText(i, QStringLiteral("Fehler aufgetreten"));
    pcOnline->setTabIcon(i, Symbol(31, 16));
    pcOnline->setCurrentIndex(i);
    sMemo1->setPlainText(HttpHelper->Antwort().join(QLatin1Char('\n')));
    sGroupBoxEinmalig->hide();
}

// Toggles the online race. Each step of switching on depends on the one before and returns on
// failure, and OnlineAktiv is set only at the very end, so a failed attempt leaves the race
// offline.
void TFrameOnline::btnAktiviereOnlineClick()
{
    SpeichereWerte();
    if (!OnlineManager || !HttpHelper)
        return;
    // Switching off comes before the checks of event name and design, so it works whatever these
    // contain.
    if (OnlineManager->OnlineAktiv) {
        SetzeAktiv(false);
        return;
    }
    if (eEventName->text().isEmpty()) {
        ZeigeFehler(QStringLiteral("Bitte einen Eventnamen vergeben !"));
        return;
    }
    const QString design = FrameOnlineDesignAuswahl1->HoleDesign();
    const QString ordner = OnlineDesignOrdner(design);
    const QString def = ordner + QStringLiteral("/onlinedef.xml");
    // LadeOnlineDef has to run before BaseLink is tested, since the message below treats the link
    // as an entry of that file. An empty design is refused without trying to load anything.
    if (design.isEmpty() || !OnlineManager->LadeOnlineDef(def)) {
        ZeigeFehler(QStringLiteral("Load onlinedef.xml\rFile: ") + def +
                    QStringLiteral("  nicht gefunden !"));
        return;
    }
    if (OnlineManager->BaseLink.isEmpty()) {
        ZeigeFehler(QStringLiteral("Load onlinedef.xml\rEintrag \"webserverbaselink\" nicht "
                                   "gesetzt !"));
        return;
    }
    HttpHelper->SetzeAnfrageAdresse(OnlineManager->BaseLink);
    btnAktiviereOnline->setEnabled(false);
    // The destructor enables the button again on every way out of the method, so the early returns
    // below need no cleanup of their own.
    struct TWiederFrei
    {
        QPushButton* b;
        ~TWiederFrei() { b->setEnabled(true); }
    } frei{btnAktiviereOnline};
    // Set anew on each activation, because a previous one that reached the upload left the name of
    // a web folder here.
    HttpHelper->sessionname = SitzungsName();
    QString oeffentlich, privat;
    if (!HttpHelper->HoleWebVerzeichnisse(oeffentlich, privat)) {
        ZeigeFehlerSeite();
        return;
    }
    // The request succeeded but there is no public folder yet. The user is sent to the setup tab
    // and the activation ends here; it has to be started again once the folder exists.
    if (oeffentlich.isEmpty()) {
        if (pcOnline->indexOf(tsPage2) < 0)
            pcOnline->addTab(tsPage2, QString());
        const int i = pcOnline->indexOf(tsPage2);
        pcOnline->setTabText(i, QStringLiteral("Einmaliges Einrichten"));
        pcOnline->setTabIcon(i, Symbol(132, 16));
        pcOnline->setCurrentIndex(i);
        const QString beispiel = QStringLiteral("meinrennen");
        const QString adresse =
            THttpHelper::BrowserLink(OnlineManager->BaseLink + QLatin1Char('/') + beispiel);
        sMemo1->setPlainText(
            QStringList({QString(),
                         QStringLiteral("** Einmaliges Einrichten von Ihrem "
                                        "Lapwerk Online Link **"),
                         QString(),
                         QStringLiteral("Geben Sie hier einen sinnvollen Namen "
                                        "ein"),
                         QStringLiteral("Der Name muss mindestens 5 "
                                        "Zeichen/Buchstaben beinhalten"),
                         QStringLiteral("Erlaubt ist a-z und 0-9 und das "
                                        "Zeichen _"),
                         QStringLiteral("Über diesen Namen wird dann Ihr Online "
                                        "Rennen aufgerufen"),
                         QStringLiteral("Beispiel: ") + beispiel + QStringLiteral(" -> ") + adresse,
                         QString(),
                         QStringLiteral("Ist Ihr vorgeschlagener Name schon "
                                        "belegt müssen Sie einen anderen wählen"),
                         QStringLiteral("Beispiel: ") + beispiel + QStringLiteral("01")})
                .join(QLatin1Char('\n')));
        sGroupBoxEinmalig->show();
        return;
    }
    ZeigeLinks(oeffentlich, privat);
    // ZeigeLinks fills only the link of the chosen kind and hides the other row. Here both texts
    // are set, so the QR code of a driver finds its link whichever way the checkbox stands.
    sopenLink->setText(OnlineManager->BaseLink + QLatin1Char('/') + oeffentlich);
    sprivateLink->setText(OnlineManager->BaseLink + QLatin1Char('/') + privat);
    // Only the first 75 characters go to the server; the session keeps the full name stored by
    // SpeichereWerte.
    if (!HttpHelper->LegeEventAn(eEventName->text().left(75), cbOnlinePrivat->isChecked(),
                                 ZeitraumTage())) {
        ZeigeFehlerSeite();
        return;
    }
    // From here on the helper works under the folder of the race, no longer under the session
    // name, so the upload that follows runs with the private or public folder name as chosen.
    HttpHelper->sessionname = cbOnlinePrivat->isChecked() ? privat : oeffentlich;
    if (!HttpHelper->LadeDesignHoch(ordner)) {
        ZeigeFehlerSeite();
        return;
    }
    // The variables of an earlier activation are cleared before new ones are made from the
    // helper's placeholders, which are read only after the upload has succeeded. The update then
    // runs with the new set, before the race counts as active.
    OnlineManager->LoescheVariablen();
    OnlineManager->ErzeugeVariablen(HttpHelper->Platzhalter, HttpHelper->HoechsteSlotZiffer);
    OnlineManager->Aktualisiere();
    SetzeAktiv(true);
    ZeigeInfo(QStringLiteral("Online Rennen wurde erfolgreich aktiviert !"));
}

// Creates the web folder from the setup tab. It does not activate the race: on success the tab
// goes away and the user presses the activate button again.
void TFrameOnline::btnSessionAnlegenClick()
{
    QString name;
    // An empty result means the name was accepted. Otherwise it is the reason, added below the
    // instructions so that these stay readable for the next try.
    const QString refusal = PruefeWebVerzeichnisName(eSessionName->text(), name);
    if (!refusal.isEmpty()) {
        sMemo1->appendPlainText(refusal);
        return;
    }
    QString zweiter;
    if (!HttpHelper || !HttpHelper->LegeWebVerzeichnisAn(name, zweiter)) {
        ZeigeFehlerSeite();
        return;
    }
    sallopenlink->setText(BaseLink());
    const int i = pcOnline->indexOf(tsPage2);
    // removeTab does not delete the page, so tsPage2 stays valid and can be added again later.
    if (i >= 0)
        pcOnline->removeTab(i);
    ZeigeInfo(QStringLiteral("Ihr Web Verzeichnis wurde erfolgreich eingerichtet !\rSie können "
                             "nun das Online Rennen wieder aktivieren."));
}

void TFrameOnline::ZeigeLinks(const QString& oeffentlich, const QString& privat)
{
    const bool privatRennen = cbOnlinePrivat->isChecked();
    if (privatRennen)
        sprivateLink->setText(BaseLink() + QLatin1Char('/') + privat);
    else
        sopenLink->setText(BaseLink() + QLatin1Char('/') + oeffentlich);
    // The casts give the list one element type; buttons and labels mixed would not let the
    // compiler deduce it.
    for (QWidget* w : {static_cast<QWidget*>(sbC), static_cast<QWidget*>(sbC1),
                       static_cast<QWidget*>(sprivateLink)})
        w->setVisible(privatRennen);
    for (QWidget* w : {static_cast<QWidget*>(sbB), static_cast<QWidget*>(sbB1),
                       static_cast<QWidget*>(sopenLink)})
        w->setVisible(!privatRennen);
}

// Shows caption, link and code for the hovered button. Before an activation has filled a link only
// sbA has something to show, so for the others the picture is hidden and the texts are emptied.
void TFrameOnline::ZeigeQRCode(QToolButton* knopf)
{
    if (sprivateLink->text().isEmpty() && sopenLink->text().isEmpty() && knopf != sbA) {
        PaintBox1->hide();
        sQRCodeInfo->clear();
        sQRCodeLink->clear();
        return;
    }
    PaintBox1->show();
    QString link;
    if (knopf == sbA) {
        sQRCodeInfo->setText(sbA1->text());
        link = THttpHelper::BrowserLink(sallopenlink->text());
    } else if (knopf == sbB) {
        sQRCodeInfo->setText(sbB1->text());
        link = THttpHelper::BrowserLink(sopenLink->text());
    } else if (knopf == sbC) {
        sQRCodeInfo->setText(sbC1->text());
        link = THttpHelper::BrowserLink(sprivateLink->text());
    } else {
        for (int i = 0; i < 6; ++i) {
            if (knopf != sbF[i])
                continue;
            sQRCodeInfo->setText(QStringLiteral("Link Fahrer %1").arg(i + 1));
            // The driver pages lie below the folder of the race, private or public by the
            // checkbox. The third button has i = 2 and gives "Link Fahrer 3" and a link ending in
            // "/Fahrer3.html".
            link = THttpHelper::BrowserLink(cbOnlinePrivat->isChecked() ? sprivateLink->text()
                                                                        : sopenLink->text()) +
                   QStringLiteral("/Fahrer%1.html").arg(i + 1);
        }
    }
    sQRCodeLink->setText(link);
    ZeichneQRCode(link);
}

void TFrameOnline::ZeichneQRCode(const QString& link)
{
    m_QRBild = ErzeugeQRCode(link);
    PaintBox1->update();
}

// Serves the QR buttons and the three link labels. Events are only watched, not swallowed: the
// buttons return false and the rest goes on to the base class, so the widgets still handle them
// themselves.
bool TFrameOnline::eventFilter(QObject* objekt, QEvent* event)
{
    auto* knopf = qobject_cast<QToolButton*>(objekt);
    if (knopf && event->type() == QEvent::Enter) {
        ZeigeQRCode(knopf);
        return false;
    }
    auto* label = qobject_cast<QLabel*>(objekt);
    if (!label || (label != sallopenlink && label != sopenLink && label != sprivateLink))
        return QWidget::eventFilter(objekt, event);
    if (event->type() == QEvent::Enter) {
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: red;"));
    } else if (event->type() == QEvent::Leave) {
        QFont f = label->font();
        f.setUnderline(false);
        label->setFont(f);
        // An empty style sheet takes the red away again and returns the label to its inherited
        // colour.
        label->setStyleSheet(QString());
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
               !label->text().isEmpty()) {
        // Reached only with the left button and a label that has text, so a link not yet filled
        // does nothing when clicked.
        const QUrl url(THttpHelper::BrowserLink(label->text()));
        ::OeffneMitDesktop(url, DesktopLinkFehler(url), OeffneMitDesktop);
    }
    return QWidget::eventFilter(objekt, event);
}
