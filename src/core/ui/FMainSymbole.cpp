#include "core/ui/FMainSymbole.h"

#include "core/UBilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>

// The resources live in the static UI library; naming the initialiser links them in.
void InitialisiereRessourcen()
{
    static const bool einmal = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)einmal;
}

TBildListe* ImageList16 = nullptr;
TBildListe* ImageList24 = nullptr;
TBildListe* ImageList32 = nullptr;
TBildListe* FlaggenBilder = nullptr;
QStringList* FlaggenNamen = nullptr;

int TBildListe::Add(const QPixmap& bild)
{
    m_Bilder.append(bild.size() == m_Groesse
                        ? bild
                        : bild.scaled(m_Groesse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Anzahl() - 1;
}

QPixmap TBildListe::Bild(int index) const
{
    if (index < 0 || index >= Anzahl())
        return {};
    return m_Bilder.at(index);
}

QIcon TBildListe::Icon(int index) const
{
    const QPixmap b = Bild(index);
    return b.isNull() ? QIcon() : QIcon(b);
}

QString SymbolResourceName(int n, int groesse)
{
    return QStringLiteral(":/symbole/X%1_%2X%2").arg(n).arg(groesse);
}

namespace {

QPixmap RendereSymbol(const QString& name, int groesse)
{
    // The resources are drawings; QIcon renders them at the list's size with transparency.
    const QIcon icon(name);
    return icon.pixmap(QSize(groesse, groesse));
}

// Many symbols share one drawing (146 symbols from a few dozen drawings), and every start of the
// main window loads all of them at three sizes: each drawing is rendered once per size and screen
// scale and kept for the process (as a QImage, which may outlive the application object; a few
// hundred KB at most). The key is the drawing's text, so two names of one drawing share it.
QPixmap LadeSymbolBild(int n, int groesse)
{
    const QString name = SymbolResourceName(n, groesse);
    QFile datei(name);
    const QByteArray zeichnung = datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
    if (zeichnung.isEmpty())
        return RendereSymbol(name, groesse);
    static QHash<QByteArray, QImage> gerendert; // main thread only, as the pixmaps
    const QByteArray schluessel = QByteArray::number(groesse) + '@' +
                                  QByteArray::number(qGuiApp->devicePixelRatio()) + '\n' +
                                  zeichnung;
    const auto gefunden = gerendert.constFind(schluessel);
    if (gefunden != gerendert.constEnd())
        return QPixmap::fromImage(*gefunden);
    const QPixmap bild = RendereSymbol(name, groesse);
    gerendert.insert(schluessel, bild.toImage());
    return bild;
}

TBildListe* ListeFuer(int groesse)
{
    switch (groesse) {
    case 16:
        return ImageList16;
    case 24:
        return ImageList24;
    case 32:
        return ImageList32;
    default:
        return nullptr;
    }
}

} // namespace

void LadeSymbole()
{
    InitialisiereRessourcen();
    FreigebeSymbole();
    ImageList16 = new TBildListe(QSize(16, 16));
    ImageList24 = new TBildListe(QSize(24, 24));
    ImageList32 = new TBildListe(QSize(32, 32));
    for (int n = 0; n < AnzahlSymbole; ++n) {
        ImageList16->Add(LadeSymbolBild(n, 16));
        ImageList24->Add(LadeSymbolBild(n, 24));
        ImageList32->Add(LadeSymbolBild(n, 32));
    }
}

void FreigebeSymbole()
{
    delete ImageList16;
    delete ImageList24;
    delete ImageList32;
    ImageList16 = ImageList24 = ImageList32 = nullptr;
}

QIcon Symbol(int n, int groesse)
{
    if (n < 0 || n >= AnzahlSymbole)
        return {};
    InitialisiereRessourcen();
    if (const TBildListe* liste = ListeFuer(groesse); liste && n < liste->Anzahl())
        return liste->Icon(n);
    return QIcon(SymbolResourceName(n, groesse == 16 || groesse == 24 ? groesse : 32));
}

bool LadeFlaggen(const QString& ordner, QString* fehler)
{
    FreigebeFlaggen();
    FlaggenBilder = new TBildListe(QSize(40, 30));
    FlaggenNamen = new QStringList;

    QDir dir(ordner);
    if (!dir.exists())
        return true; // no flags installed: an empty list
    if (!dir.isReadable()) {
        if (fehler)
            *fehler = QStringLiteral("Ordner %1 kann nicht gelesen werden").arg(ordner);
        return false;
    }
    const QFileInfoList dateien =
        dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& datei : dateien) {
        if (datei.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
            continue;
        const QImage bild = LeseBildDatei(datei.absoluteFilePath(), FlaggenBilder->Groesse());
        if (bild.isNull())
            continue;
        FlaggenBilder->Add(QPixmap::fromImage(bild));
        FlaggenNamen->append(datei.completeBaseName());
    }
    return true;
}

void FreigebeFlaggen()
{
    if (FlaggenBilder)
        FlaggenBilder->Clear();
    delete FlaggenBilder;
    delete FlaggenNamen;
    FlaggenBilder = nullptr;
    FlaggenNamen = nullptr;
}
