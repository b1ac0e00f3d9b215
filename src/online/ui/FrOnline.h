// The online race page of the race options: design, event name, private or public race, send
// interval and how long the race stays reachable; the activation (design file, web folders,
// event, design upload, variables), the one-time set-up of the installation's web folder, the
// race's links and their QR codes.
//
// The page named "FrameOptionenOnline" fills the online tab of the race options frame, which
// calls LadeWerte and SpeichereWerte with the session's other pages.
//
// Window thread only (the requests block it in a local event loop; the button is disabled
// meanwhile).
#pragma once

#include "core/ui/UDesktopOeffnen.h"

#include <QImage>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFrameOnlineDesignAuswahl;

class TFrameOnline : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameOnline(QWidget* parent = nullptr);

    void LadeWerte();
    void SpeichereWerte();

    void btnAktiviereOnlineClick();
    void btnSessionAnlegenClick();
    // Shows the link of the race for a private or a public race and hides the other.
    void ZeigeLinks(const QString& oeffentlich, const QString& privat);
    // The QR code of one of the nine buttons (sbA, sbB, sbC, sbF1..sbF6).
    void ZeigeQRCode(QToolButton* knopf);
    void ZeichneQRCode(const QString& link);
    const QImage& QRBild() const { return m_QRBild; }

    QTabWidget* pcOnline;
    QWidget* tsOnlineRennen;
    QWidget* tsPage2;
    TFrameOnlineDesignAuswahl* FrameOnlineDesignAuswahl1;
    QLabel* sallopenlink;
    QLabel* sopenLink;
    QLabel* sprivateLink;
    QLabel* sbB1;
    QLabel* sbC1;
    QLabel* sbA1;
    QToolButton* sbA;
    QToolButton* sbB;
    QToolButton* sbC;
    QToolButton* sbF[6];
    QLabel* sQRCodeInfo;
    QLabel* sQRCodeLink;
    QWidget* PaintBox1;
    QGroupBox* gbWeitereEinstellungen;
    QLineEdit* eEventName;
    QCheckBox* cbOnlinePrivat;
    QComboBox* cbAktivierungszeit;
    QComboBox* cbOnlineZeitraum;
    QPushButton* btnAktiviereOnline;
    QPlainTextEdit* sMemo1;
    QGroupBox* sGroupBoxEinmalig;
    QLineEdit* eSessionName;
    QPushButton* btnSessionAnlegen;

    // The address of the page of all public races and the sample address of the memo.
    static QString AlleRennenLink();

    // Opens a clicked link in the browser (default: QDesktopServices::openUrl); tests put
    // their own here.
    TDesktopOeffner OeffneMitDesktop;

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    void ZeigeFehlerSeite();
    void SetzeAktiv(bool aktiv);
    int ZeitraumTage() const;

    QImage m_QRBild;
};
