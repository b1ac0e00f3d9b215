/*
 * Shows one picture and carries it from a chosen source to permanent storage in two stages. A
 * file, a library entry or the clipboard is first taken into TempOrdner, which yields a target
 * name and a temporary path; SpeichereBild later stores that path under that name in the picture
 * folder. A picture already stored enters through ZeigeBild with its path in that folder. Storing
 * and the large view both need the delete button enabled, a path and a name, so the methods that
 * set a picture set these three together.
 */
#include "datacenter/ui/FrBildLaden.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/ULkData.h"
#include "core/UMetafile.h"
#include "core/ui/FMainSymbole.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/ui/FoShowImage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void ZeigeText(const QString& text)
{
    MeldungsDialog(QCoreApplication::applicationName(), maOhneSymbol, mkOK, text);
}

QToolButton* Knopf(QWidget* eltern, const QString& name, const QString& text, int symbol)
{
    auto* b = new QToolButton(eltern);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(Symbol(symbol, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace

TFrameBildLaden::TFrameBildLaden(QWidget* owner, const QString& art) : QFrame(owner), m_Art(art)
{
    setObjectName(QStringLiteral("FrameBildLaden"));
    TempOrdner = qEnvironmentVariable("temp");
    // The variable may be unset or name a folder that is gone. Taken pictures need an existing
    // place to wait, so the system's folder steps in.
    if (TempOrdner.isEmpty() || !QDir(TempOrdner).exists())
        TempOrdner = QDir::tempPath();

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(160, 120);
    Image1->setFrameShape(QFrame::StyledPanel);
    btnLaden = Knopf(this, QStringLiteral("btnLaden"), QStringLiteral("Laden"), 27);
    btnEinfuegen = Knopf(this, QStringLiteral("btnEinfuegen"), QStringLiteral("Einfügen"), 28);
    btnLoeschen = Knopf(this, QStringLiteral("btnLoeschen"), QStringLiteral("Löschen"), 100);
    btnZeigen = Knopf(this, QStringLiteral("btnZeigen"), QStringLiteral("Anzeigen"), 12);
    btnLoeschen->setEnabled(false);

    auto* knoepfe = new QHBoxLayout;
    for (QToolButton* b : {btnLaden, btnEinfuegen, btnLoeschen, btnZeigen})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Image1, 1);
    layout->addLayout(knoepfe);

    connect(btnLaden, &QToolButton::clicked, this, &TFrameBildLaden::LadenClick);
    connect(btnEinfuegen, &QToolButton::clicked, this, &TFrameBildLaden::Einfuegen);
    connect(btnLoeschen, &QToolButton::clicked, this, &TFrameBildLaden::Loeschen);
    connect(btnZeigen, &QToolButton::clicked, this, &TFrameBildLaden::Zeigen);

    // For any other art pmSchnellzugriff stays null, which FuelleSchnellzugriff checks before it
    // touches the menu.
    if (m_Art == QLatin1String("Fahrer") || m_Art == QLatin1String("Fahrzeug")) {
        pmSchnellzugriff = new QMenu(this);
        Image1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Image1, &QLabel::customContextMenuRequested, this,
                [this](const QPoint& p) { pmSchnellzugriff->popup(Image1->mapToGlobal(p)); });
        FuelleSchnellzugriff();
    }
}

QString TFrameBildLaden::BilderOrdner() const
{
    // Joined without a separator, so DatenPfad has to end in one. Without GlobalData the result is
    // the relative path "Bilder".
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Bilder");
}

bool TFrameBildLaden::BildGesetzt() const
{
    return btnLoeschen->isEnabled();
}

void TFrameBildLaden::FuelleSchnellzugriff()
{
    if (!pmSchnellzugriff)
        return;
    // Emptied first, so the menu can be filled again after the library has changed without double
    // entries.
    pmSchnellzugriff->clear();
    const QString lib = BilderOrdner() + QLatin1Char('/') + m_Art + QStringLiteral("Lib");
    // One listing per pattern groups the entries by file type and sorts by name only within each
    // group: b.jpg comes before a.png.
    for (const char* muster : {"*.jpg", "*.bmp", "*.png", "*.wmf", "*.emf"}) {
        const QStringList dateien = QDir(lib).entryList({QLatin1String(muster)}, QDir::Files,
                                                        QDir::Name | QDir::IgnoreCase);
        for (const QString& datei : dateien) {
            // "&" would mark a shortcut in the caption; the file is taken by its own name.
            QAction* a = pmSchnellzugriff->addAction(
                QString(datei).replace(QLatin1Char('&'), QStringLiteral("&&")));
            const QString pfad = lib + QLatin1Char('/') + datei;
            connect(a, &QAction::triggered, this, [this, pfad] { LoadPictureFile(pfad); });
        }
    }
}

void TFrameBildLaden::ZeigeBild(const QString& name, const QString& titel)
{
    m_Titel = titel;
    // A record without a picture resets the frame. m_ZielName keeps its old value, but the
    // disabled button and the empty path stop SpeichereBild from using it.
    if (name.isEmpty()) {
        Loeschen();
        return;
    }
    m_ZielName = name;
    m_AktuellerPfad = BilderOrdner() + QLatin1Char('/') + name;
    // Enabled before the file is read, so a stored picture that cannot be displayed still counts
    // as set.
    btnLoeschen->setEnabled(true);
    ZeigeDatei(m_AktuellerPfad);
}

bool TFrameBildLaden::ZeigeDatei(const QString& datei)
{
    const TGelesenesBild gelesen = LeseBildDateiBegrenzt(datei, Platz());
    const QImage& bild = gelesen.Bild;
    if (bild.isNull()) {
        Image1->clear();
        ZeigeText(QStringLiteral("Das Bild %1 kann nicht angezeigt werden: %2")
                      .arg(QDir::toNativeSeparators(datei), gelesen.Grund));
        return false;
    }
    return ZeigeBildDaten(bild);
}

QSize TFrameBildLaden::Platz() const
{
    // Capped by the label's maximum, then raised to at least 160 x 120, so a label not laid out
    // yet still gives usable room: 100 x 30 becomes 160 x 120.
    return Image1->size().boundedTo(Image1->maximumSize()).expandedTo({160, 120});
}

bool TFrameBildLaden::ZeigeBildDaten(const QImage& bild)
{
    const QSize platz = Platz();
    // Pictures are only ever shrunk. In a room of 320 x 240 an 800 x 400 picture becomes 320 x
    // 160, while one of 100 x 80 keeps its size.
    Image1->setPixmap(QPixmap::fromImage(
        bild.size().width() > platz.width() || bild.size().height() > platz.height()
            ? bild.scaled(platz, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : bild));
    return true;
}

void TFrameBildLaden::LadenClick()
{
    const QString datei = QFileDialog::getOpenFileName(
        this, QStringLiteral("Bild laden"),
        BildDialogOrdner(GlobalData ? GlobalData->DatenPfad : QString()), BildDialogFilter);
    if (!datei.isEmpty())
        LoadPictureFile(datei);
}

bool TFrameBildLaden::LoadPictureFile(const QString& datei)
{
    QString zielName, tempPfad, fehler;
    // The results go into locals and reach the members only after success, so a failed take leaves
    // the current picture and its name as they were.
    if (!UebernimmBildDatei(datei, TempOrdner, zielName, tempPfad, &fehler)) {
        ZeigeText(fehler);
        return false;
    }
    m_ZielName = zielName;
    m_AktuellerPfad = tempPfad;
    btnLoeschen->setEnabled(true);
    ZeigeDatei(m_AktuellerPfad);
    return true;
}

void TFrameBildLaden::Einfuegen()
{
    const QMimeData* daten = QApplication::clipboard()->mimeData();
    QString grund;
    const QImage bild = LeseBildAusMimeDaten(daten, {}, &grund);
    if (bild.isNull()) {
        ZeigeText(grund.isEmpty() ? QStringLiteral("Kein Bild in der Zwischenablage") : grund);
        return;
    }
    QString zielName, tempPfad, fehler;
    if (!UebernimmBild(bild, TempOrdner, zielName, tempPfad, &fehler)) {
        ZeigeText(fehler);
        return;
    }
    m_ZielName = zielName;
    m_AktuellerPfad = tempPfad;
    btnLoeschen->setEnabled(true);
    // The image is already decoded, so it is shown directly instead of being read back from the
    // temporary file.
    ZeigeBildDaten(bild);
}

// Only forgets the picture: no file is removed here, neither the temporary nor the stored one.
// SpeichereBild then returns an empty name.
void TFrameBildLaden::Loeschen()
{
    Image1->clear();
    btnLoeschen->setEnabled(false);
    m_AktuellerPfad.clear();
}

QString TFrameBildLaden::SpeichereBild()
{
    if (!btnLoeschen->isEnabled() || m_AktuellerPfad.isEmpty() || m_ZielName.isEmpty())
        return {};
    const QString gespeichert = BilderOrdner() + QLatin1Char('/') + m_ZielName;
    QString fehler;
    if (!SpeichereBildDatei(m_AktuellerPfad, m_ZielName, BilderOrdner(), &fehler)) {
        ZeigeText(fehler);
        // Only a missing thumbnail: the picture itself is stored and the record may name it.
        if (!QFileInfo(gespeichert).isFile())
            return {};
    }
    // The picture shown is the stored file from now on, so storing again copies nothing.
    m_AktuellerPfad = gespeichert;
    return m_ZielName;
}

void TFrameBildLaden::Zeigen()
{
    if (!btnLoeschen->isEnabled() || m_AktuellerPfad.isEmpty() || m_ZielName.isEmpty())
        return;
    // The path may still be the temporary one, so a picture can be viewed before it is stored.
    // exec returns once the window is closed.
    TFormShowImage fenster(this);
    fenster.SetzeBild(m_AktuellerPfad, m_Titel);
    fenster.exec();
}
