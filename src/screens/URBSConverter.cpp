/*
 * Rescales race-screen designs, meaning their XML files and pictures, from the size they were
 * drawn for to a target size. The source design is copied to another folder and only the copy is
 * converted: Rennen.xml comes first, because its dim element supplies the source size by which the
 * pictures and the further XML files are then scaled. KonvertiereManuell writes a new design under
 * a name the user chose, while KonvertiereFuerMonitor keeps one cached copy per monitor and design
 * and reuses it while its size fits. Errors travel through the members Abbruch, which stops the
 * run, and BildNichtGeschrieben, which only spoils its result.
 */
#include "screens/URBSConverter.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "screens/URennBildschirmDokument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

namespace {

const QString RennenXml = QStringLiteral("Rennen.xml");
const QString StartampelXml = QStringLiteral("Startampel.xml");
const QString SiegerXml = QStringLiteral("SiegerEinfachesRennen.xml");

// Selects the ratio for an attribute: target to source width, target to source height, or the
// height ratio with the extra font reduction of SkaliereFontHoehe.
enum class TAchse { Horizontal, Vertikal, Font };

struct TSkalierAttribut
{
    const char* Name;
    TAchse Achse;
};

// The attributes in the order they are rescaled.
constexpr TSkalierAttribut SkalierAttribute[] = {
    {"xpos", TAchse::Horizontal}, {"x1", TAchse::Horizontal},     {"links", TAchse::Horizontal},
    {"left", TAchse::Horizontal}, {"breite", TAchse::Horizontal}, {"hoehe", TAchse::Vertikal},
    {"x2", TAchse::Horizontal},   {"ypos", TAchse::Vertikal},     {"y1", TAchse::Vertikal},
    {"top", TAchse::Vertikal},    {"y2", TAchse::Vertikal},       {"fh", TAchse::Font},
    {"x", TAchse::Horizontal},    {"w", TAchse::Horizontal},      {"y", TAchse::Vertikal},
    {"h", TAchse::Vertikal},
};

// Accepts whole numbers only. A missing attribute arrives as an empty text and a value such as
// "12.5" does not parse either; both give false, and WendeRegelAn then leaves the attribute as it
// is.
bool AlsZahl(const char* text, qint64& wert)
{
    bool ok = false;
    wert = QString::fromUtf8(text).trimmed().toLongLong(&ok);
    return ok;
}

// Brings stored names to one form, so that "A\B\" and "A/B" lead to the same folder.
QString Normalisiert(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

// The design's folder on disk (letter case of the stored name ignored where the design has
// its "Rennen.xml"), else the plain path.
QString DesignOrdner(const QString& design)
{
    const QString basis = RennBildschirmBasis();
    const QString datei = FindeDateiOhneGrossKlein(basis, design + QLatin1Char('/') + RennenXml);
    if (!datei.isEmpty())
        return QFileInfo(datei).path();
    return basis + QLatin1Char('/') + design;
}

// The dim element of a race-screen document (a child of a child of the root).
pugi::xml_node SucheDim(const pugi::xml_node& wurzel)
{
    for (pugi::xml_node abschnitt : wurzel.children())
        for (pugi::xml_node e : abschnitt.children())
            if (e.type() == pugi::node_element && std::strcmp(e.name(), "dim") == 0)
                return e;
    return {};
}

// xmax and ymax of the file's dim; false when the file cannot be read or has no such values.
bool LeseDim(const QString& datei, qint64& breite, qint64& hoehe)
{
    TRennBildschirmDokument doc;
    if (!doc.LadeDatei(datei))
        return false;
    // An empty node converts to false, so a document without a dim element ends here as "no size"
    // and the caller treats the copy as not converted.
    const pugi::xml_node dim = SucheDim(doc.Wurzel());
    return dim && AlsZahl(dim.attribute("xmax").value(), breite) &&
           AlsZahl(dim.attribute("ymax").value(), hoehe);
}

} // namespace

// The reduction step depends on the font height before scaling, and each division drops its
// fraction. Example: fh 40 from height 768 to 1080 gives 40 * 1080 / 768 = 56, step 96 makes it
// 53, and a factor of 105 makes it 55. A factor of 0 counts as 100 and would leave 53.
qint64 SkaliereFontHoehe(qint64 fh, qint64 zielHoehe, qint64 quellHoehe, qint64 fontFaktor)
{
    if (quellHoehe == 0)
        return fh;
    const qint64 stufe = fh < 33 ? 97 : fh <= 65 ? 96 : fh <= 99 ? 95 : 94;
    qint64 v = fh * zielHoehe / quellHoehe;
    v = v * stufe / 100;
    return v * (fontFaktor == 0 ? 100 : fontFaktor) / 100;
}

// Subfolders such as "A/B" are allowed, but the name has to stay relative to the RennBildschirm
// folder: absolute paths, drive letters and ".." as a path part are refused. KonvertierungsOrdner
// builds folders from this name whose contents are deleted, so check it before using it there.
bool IstGueltigerDesignName(const QString& name)
{
    const QString n = Normalisiert(name.trimmed());
    if (n.isEmpty() || QDir::isAbsolutePath(n) || n.startsWith(QLatin1Char('/')) ||
        (n.size() > 1 && n.at(1) == QLatin1Char(':')))
        return false;
    const QStringList teile = n.split(QLatin1Char('/'));
    for (const QString& t : teile)
        if (t.trimmed() == QLatin1String(".."))
            return false;
    return true;
}

// Stricter than IstGueltigerDesignName: the name must be a single folder, because
// KonvertiereManuell creates it directly below its base folder and may empty it.
bool IstGueltigerOrdnerName(const QString& name)
{
    const QString n = name.trimmed();
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") &&
           !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) &&
           !n.contains(QLatin1Char(':'));
}

QString RennBildschirmBasis()
{
    // DatenPfad is joined without a separator, so it has to end with one. Without GlobalData the
    // result is a path relative to the working directory.
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("RennBildschirm");
}

QString KonvertierungsOrdner(int monitor, const QString& design)
{
    return RennBildschirmBasis() + QStringLiteral("/ConvertRBS/") + QString::number(monitor) +
           QLatin1Char('/') + Normalisiert(design);
}

// Removes the cached copies of a design for the monitor numbers 0 to 8. KonvertiereFuerMonitor
// compares only the size of a cached copy, so after a change to the design itself the old copy
// stays in use until it is deleted here.
void LoescheKonvertierungen(const QString& design)
{
    if (!IstGueltigerDesignName(design))
        return;
    for (int monitor = 0; monitor <= 8; ++monitor) {
        const QString ordner = KonvertierungsOrdner(monitor, design);
        if (QFileInfo(ordner).isDir())
            LoescheOrdner(ordner);
    }
}

// ---- the rule ---------------------------------------------------------------------------

bool TRBSConverter::LadeQuellDesign()
{
    const QString datei =
        FindeDateiOhneGrossKlein(RennBildschirmBasis(), Design + QLatin1Char('/') + RennenXml);
    if (!IstGueltigerDesignName(Design) || datei.isEmpty()) {
        ZeigeFehler(RennBildschirmBasis() + QLatin1Char('/') + Design + QLatin1Char('/') +
                    RennenXml + QStringLiteral(" wurde in diesem Verzeichnis nicht gefunden !"));
        return false;
    }
    TRennBildschirmDokument doc;
    const pugi::xml_node dim = doc.LadeDatei(datei) ? SucheDim(doc.Wurzel()) : pugi::xml_node();
    qint64 hoehe = 0;
    qint64 breite = 0;
    const bool hoeheOk = dim && AlsZahl(dim.attribute("ymax").value(), hoehe);
    // Each size is stored as soon as it is readable, so QuellHoehe can be set even when the method
    // returns false because of a missing width.
    if (hoeheOk)
        QuellHoehe = int(hoehe);
    const bool breiteOk = dim && AlsZahl(dim.attribute("xmax").value(), breite);
    if (breiteOk)
        QuellBreite = int(breite);
    if (!hoeheOk || !breiteOk) {
        ZeigeFehler(QStringLiteral("In der Datei: Rennen.xml fehlt die Angabe <dim ymax=?\n"
                                   "Konvertierung ist so nicht möglich"));
        return false;
    }
    return true;
}

// Suggests a font percentage from the height ratio: a target height of 1080 for a source height of
// 720 gives 150. It returns -1 for text that is no number, for heights up to 100, which may still
// be half typed, and while no source height is loaded.
int TRBSConverter::FontVorschlag(const QString& hoeheText) const
{
    bool ok = false;
    const int hoehe = hoeheText.trimmed().toInt(&ok);
    if (!ok || hoehe <= 100 || QuellHoehe <= 0)
        return -1;
    return int(qint64(hoehe) * 100 / QuellHoehe);
}

// Rescales the attributes of one element in place. A dim element first supplies the source size
// and receives the target size; elements after it are scaled by the ratio of the two, so dim has
// to come before the elements that depend on it.
void TRBSConverter::WendeRegelAn(pugi::xml_node element)
{
    if (std::strcmp(element.name(), "dim") == 0) {
        const auto liesGroesse = [&](const char* name, int ziel, int& dateiWert) {
            pugi::xml_attribute a = element.attribute(name);
            qint64 wert = 0;
            if (!a || !AlsZahl(a.value(), wert)) {
                ZeigeFehler(QStringLiteral("In der Datei: Rennen.xml fehlt die Angabe <dim %1=?\n"
                                           "Konvertierung wird abgebrochen")
                                .arg(QLatin1String(name)));
                Abbruch = true;
                return;
            }
            if (wert <= 0 || wert > std::numeric_limits<int>::max()) {
                // Every value of the file is divided by it.
                ZeigeFehler(QStringLiteral("In der Datei hat die Angabe <dim %1=\"%2\"> keinen "
                                           "gültigen Wert\nKonvertierung wird abgebrochen")
                                .arg(QLatin1String(name))
                                .arg(wert));
                Abbruch = true;
                return;
            }
            // The old value is kept before the attribute is overwritten, because the rest of the
            // file and the pictures are scaled by it.
            dateiWert = int(wert);
            a.set_value(std::to_string(ziel).c_str());
        };
        liesGroesse("xmax", ZielBreite, DateiQuellBreite);
        if (Abbruch)
            return;
        liesGroesse("ymax", ZielHoehe, DateiQuellHoehe);
        if (Abbruch)
            return;
        // A missing factor means 100 percent. The text is parsed further down for each element,
        // and one that is no number is passed on as 0, which SkaliereFontHoehe also takes as 100.
        const pugi::xml_attribute faktor = element.attribute("fontsizefaktor");
        DateiFontFaktor = faktor ? QString::fromUtf8(faktor.value()) : QStringLiteral("100");
    }
    // The sizes are members and are not reset between files, so a file in which no dim element is
    // visited is scaled by the size read last, normally that of Rennen.xml.
    if (DateiQuellBreite <= 0 || DateiQuellHoehe <= 0)
        return; // no size read yet: nothing to scale by
    bool faktorOk = false;
    const qint64 fontFaktor = DateiFontFaktor.trimmed().toLongLong(&faktorOk);
    for (const TSkalierAttribut& s : SkalierAttribute) {
        pugi::xml_attribute a = element.attribute(s.Name);
        qint64 wert = 0;
        if (!a || !AlsZahl(a.value(), wert))
            continue;
        switch (s.Achse) {
        case TAchse::Horizontal:
            // Multiplying before dividing keeps the ratio exact: 101 * 1920 / 1280 gives 151,
            // whereas 1920 / 1280 alone would already be cut to 1.
            wert = wert * ZielBreite / DateiQuellBreite;
            break;
        case TAchse::Vertikal:
            wert = wert * ZielHoehe / DateiQuellHoehe;
            break;
        case TAchse::Font:
            wert = SkaliereFontHoehe(wert, ZielHoehe, DateiQuellHoehe, faktorOk ? fontFaktor : 0);
            break;
        }
        a.set_value(std::to_string(wert).c_str());
    }
}

// Applies the rule to each element at the depth given by Tiefe: 2 means the children of the
// sections below the root, any other value the children of those. The file is written only after
// all elements went through, so an abort on the way leaves it on disk as it was.
bool TRBSConverter::KonvertiereDatei(const QString& datei)
{
    if (!QFileInfo(datei).isFile()) {
        Abbruch = true;
        return false;
    }
    TRennBildschirmDokument doc;
    if (!doc.LadeDatei(datei)) {
        ZeigeFehler(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2\n"
                                   "Konvertierung wird abgebrochen")
                        .arg(datei, doc.Fehlertext()));
        Abbruch = true;
        return false;
    }
    for (pugi::xml_node abschnitt : doc.Wurzel().children()) {
        for (pugi::xml_node kind : abschnitt.children()) {
            if (kind.type() != pugi::node_element)
                continue;
            if (Tiefe == 2) {
                WendeRegelAn(kind);
            } else {
                for (pugi::xml_node enkel : kind.children())
                    if (enkel.type() == pugi::node_element && !Abbruch)
                        WendeRegelAn(enkel);
            }
            if (Abbruch)
                return false;
        }
    }
    if (!doc.SpeichereDatei(datei)) {
        ZeigeFehler(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                        .arg(datei, doc.Fehlertext()));
        Abbruch = true;
        return false;
    }
    return true;
}

// Stretches the pictures matching the mask by the same ratios as the XML coordinates and writes
// them back under their own names. It needs the source size from Rennen.xml and does nothing
// without it. A picture that cannot be read is logged and left alone without affecting the result,
// while one that cannot be written sets BildNichtGeschrieben.
void TRBSConverter::StreckeBilder(const QString& ordner, const char* maske, const char* format,
                                  bool ampelUndVorschauAuslassen)
{
    if (DateiQuellBreite <= 0 || DateiQuellHoehe <= 0)
        return;
    const QStringList namen =
        QDir(ordner).entryList({QLatin1String(maske)}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : namen) {
        const QString gross = name.toUpper();
        if (ampelUndVorschauAuslassen && (gross.startsWith(QLatin1String("AMPEL")) ||
                                          gross.startsWith(QLatin1String("VORSCHAU"))))
            continue;
        const QString pfad = ordner + QLatin1Char('/') + name;
        // Read at the size it is converted to where that is smaller.
        const TGelesenesBild gelesen =
            LeseBildDateiBegrenzt(pfad, QSize(), [&](const QSize& eigene) {
                return QSize(int(std::clamp<qint64>(
                                 qint64(eigene.width()) * ZielBreite / DateiQuellBreite, 1, 32767)),
                             int(std::clamp<qint64>(
                                 qint64(eigene.height()) * ZielHoehe / DateiQuellHoehe, 1, 32767)));
            });
        const QImage& bild = gelesen.Bild;
        if (bild.isNull()) {
            LogSystem(QStringLiteral("RBS-Converter: %1, bleibt unverändert")
                          .arg(BildFehlerText(pfad, gelesen)));
            continue;
        }
        // The picture may have been read at a reduced size, so the target is worked out from its
        // own size in the file; using the reduced one would shrink it twice. Example: 800 x 600 in
        // a design going from 1280 x 720 to 1920 x 1080 becomes 1200 x 900.
        const QSize eigene = gelesen.Eigene.isValid() ? gelesen.Eigene : bild.size();
        const qint64 b = qint64(eigene.width()) * ZielBreite / DateiQuellBreite;
        const qint64 h = qint64(eigene.height()) * ZielHoehe / DateiQuellHoehe;
        // The reading limit above is clamped to 1..32767, but here a size outside that range means
        // the picture stays unchanged. A 1 pixel wide line at half the width would come out as 0
        // and is therefore skipped.
        if (b <= 0 || h <= 0 || b > 32767 || h > 32767)
            continue;
        const QImage neu =
            bild.scaled(int(b), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // QSaveFile writes to a temporary file and replaces the picture only on commit, so a
        // failed write leaves the old picture in place.
        QSaveFile f(pfad);
        QString grund;
        errno = 0;
        if (!f.open(QIODevice::WriteOnly))
            grund = f.errorString();
        else if (!neu.save(&f, format, 100))
            grund = SchreibFehlerGrund(f);
        if (grund.isEmpty() && SchliesseSicher(f, &grund))
            continue;
        LogSystem(QStringLiteral("RBS-Converter: Bild %1 konnte nicht gespeichert werden (%2)")
                      .arg(pfad, grund));
        // Told once: a full disk refuses every picture after the first.
        if (!BildNichtGeschrieben)
            ZeigeFehler(QStringLiteral("Das Bild %1 kann nicht geschrieben werden: %2\n"
                                       "Der Rennbildschirm ist nicht vollständig konvertiert.")
                            .arg(pfad, grund));
        BildNichtGeschrieben = true;
    }
}

void TRBSConverter::KonvertiereBMPs(const QString& ordner)
{
    StreckeBilder(ordner, "*.bmp", "BMP", false);
}

void TRBSConverter::KonvertiereJPGs(const QString& ordner)
{
    StreckeBilder(ordner, "*.jpg", "JPG", true);
}

// ---- conversions ------------------------------------------------------------------------

bool TRBSConverter::KopiereDateien(const QString& quelle, const QString& ziel)
{
    // Only the files directly in the folder are copied; subfolders are left out.
    const QStringList namen = QDir(quelle).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : namen) {
        // The designer's backup and working copy ("Rennen.xml.backup", "Rennen.xml.tmp") belong
        // to the design being edited, not to a copy of it.
        if (name.endsWith(QLatin1String(".backup"), Qt::CaseInsensitive) ||
            name.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive))
            continue;
        const QString nach = ziel + QLatin1Char('/') + name;
        // QFile::copy does not overwrite, so an existing file of that name has to go first.
        if (QFileInfo::exists(nach))
            QFile::remove(nach);
        if (!QFile::copy(quelle + QLatin1Char('/') + name, nach)) {
            ZeigeFehler(QStringLiteral("Die Datei %1 konnte nicht nach %2 kopiert werden.\n"
                                       "Konvertierung wird abgebrochen")
                            .arg(quelle + QLatin1Char('/') + name, ziel));
            return false;
        }
        // Copies of read-only files must stay writable for the conversion.
        QFile::setPermissions(nach, QFile::permissions(nach) | QFileDevice::WriteOwner);
    }
    return true;
}

// Converts a folder that already holds a copy of a design. It must be a fresh copy: a second run
// over converted files would have a ratio of 1 but still reduce the fonts, for example fh 40 to
// 38. The winner screen is included only when mitSieger is set.
bool TRBSConverter::KonvertiereOrdner(const QString& ordner, bool mitSieger)
{
    Abbruch = false;
    BildNichtGeschrieben = false;
    Tiefe = 2;
    const QString rennen = FindeDateiOhneGrossKlein(ordner, RennenXml);
    // If the file is not found, the plain path is passed on, and KonvertiereDatei then sets
    // Abbruch because there is no such file. Nothing else can be converted without the size from
    // here.
    KonvertiereDatei(rennen.isEmpty() ? ordner + QLatin1Char('/') + RennenXml : rennen);
    if (Abbruch)
        return false;
    // The elements of Startampel.xml that carry coordinates are visited one level deeper than
    // those of Rennen.xml; Tiefe goes back to 2 for the winner screen.
    Tiefe = 3;
    KonvertiereBMPs(ordner);
    KonvertiereJPGs(ordner);
    if (const QString ampel = FindeDateiOhneGrossKlein(ordner, StartampelXml); !ampel.isEmpty())
        KonvertiereDatei(ampel);
    if (mitSieger && !Abbruch) {
        Tiefe = 2;
        if (const QString sieger = FindeDateiOhneGrossKlein(ordner, SiegerXml); !sieger.isEmpty())
            KonvertiereDatei(sieger);
    }
    // Pictures that could not be written do not stop the run, so the remaining files are still
    // converted, but the folder is not reported as complete.
    return !Abbruch && !BildNichtGeschrieben;
}

// Converts Design into a new folder for the user. The target size must be set beforehand, since
// only KonvertiereFuerMonitor works it out itself. Both names are checked before anything on disk
// is touched, and a failure after copying has begun leaves the target folder as it is at that
// point.
bool TRBSConverter::KonvertiereManuell(const QString& zielName)
{
    if (!IstGueltigerDesignName(Design)) {
        ZeigeFehler(QStringLiteral("Der Rennbildschirm \"%1\" ist kein gültiger Name "
                                   "unterhalb von RennBildschirm.")
                        .arg(Design));
        return false;
    }
    if (!IstGueltigerOrdnerName(zielName)) {
        ZeigeFehler(QStringLiteral("Der Name des Zielverzeichnisses \"%1\" ist ungültig: bitte "
                                   "einen einzelnen Verzeichnisnamen ohne \"/\", \"\\\" und "
                                   "\"..\" eingeben.")
                        .arg(zielName));
        return false;
    }
    const QString basis = RennBildschirmBasis();
    const QString anwender = basis + QStringLiteral("/Anwender");
    // The folder "Anwender" is used when it exists; otherwise the new design goes directly below
    // RennBildschirm.
    const QString ziel =
        (QFileInfo(anwender).isDir() ? anwender : basis) + QLatin1Char('/') + zielName.trimmed();
    const QString quelle = DesignOrdner(Normalisiert(Design.trimmed()));
    // Emptying the target would delete the source's own files.
    if (QFileInfo(ziel).canonicalFilePath() == QFileInfo(quelle).canonicalFilePath() &&
        QFileInfo(ziel).exists()) {
        ZeigeFehler(QStringLiteral("Das Zielverzeichnis %1 ist das Verzeichnis des "
                                   "Rennbildschirms selbst.\nKonvertierung wird abgebrochen")
                        .arg(ziel));
        return false;
    }
    if (QFileInfo(ziel).isDir()) {
        if (!FrageJaNein(QStringLiteral("Verzeichnis ") + ziel +
                         QStringLiteral(" existiert bereits.\nSoll Inhalt komplett gelöscht und "
                                        "Neu angelegt werden ?")))
            return false;
        LoescheDateienImOrdner(ziel);
    } else if (!QDir().mkpath(ziel)) {
        ZeigeFehler(ziel + QStringLiteral(" konnte nicht erstellt werden!"));
        return false;
    }
    if (!KopiereDateien(quelle, ziel))
        return false;
    if (FindeDateiOhneGrossKlein(ziel, RennenXml).isEmpty()) {
        ZeigeFehler(QStringLiteral("Rennen.xml nicht gefunden !\nKonvertierung wird abgebrochen"));
        return false;
    }
    if (!KonvertiereOrdner(ziel, false))
        return false;
    ZeigeInfo(QStringLiteral("Rennbildschirm wurde konvertiert (Pfad zum konvertierten RBS: ") +
              ziel +
              QStringLiteral(")\nNach Schließen vom RBS-Kovertierungsdialog erscheint der neue "
                             "RBS in der Liste der Rennbildschirme"));
    return true;
}

// Provides a copy of the design in r that fits the monitor's usable area and redirects r to it.
// r.Name must be the name of the source design: after a call it names the cached copy, and passing
// that in again would convert the copy into a further nested folder. When the method returns
// before the redirection, r is unchanged.
bool TRBSConverter::KonvertiereFuerMonitor(int monitor, int abzug, tRennBildschirm& r,
                                           const TFensterRahmenMasse& rahmen)
{
    const QString name = Normalisiert(r.Name.trimmed());
    if (!IstGueltigerDesignName(name)) {
        ZeigeFehler(QStringLiteral("Der Rennbildschirm \"%1\" ist kein gültiger Name "
                                   "unterhalb von RennBildschirm.")
                        .arg(r.Name));
        return false;
    }
    Design = name;
    LadeQuellDesign();
    if (r.OhneRand) {
        ZielBreite = r.Breite;
        ZielHoehe = r.Hoehe - abzug;
    } else {
        // A window with a border loses the frame on both sides and the title bar: 1920 x 1080 with
        // abzug 0, frame 8 x 8 and title 30 leaves 1904 x 1042.
        ZielBreite = r.Breite - 2 * rahmen.RahmenBreite;
        ZielHoehe = r.Hoehe - abzug - rahmen.TitelHoehe - rahmen.RahmenHoehe;
    }
    FontProzent = 105;
    if (ZielBreite <= 0 || ZielHoehe <= 0) {
        LogSystem(QStringLiteral("RBS-Converter: Monitor %1 zu klein für eine Konvertierung "
                                 "(%2 x %3)")
                      .arg(monitor)
                      .arg(ZielBreite)
                      .arg(ZielHoehe));
        return false;
    }

    const QString cache = KonvertierungsOrdner(monitor, name);
    qint64 b = 0;
    qint64 h = 0;
    // The converted Rennen.xml carries the target size in its dim element, so matching values
    // there mean the copy was made for this size and can be reused without converting again.
    bool fertig =
        LeseDim(cache + QLatin1Char('/') + RennenXml, b, h) && b == ZielBreite && h == ZielHoehe;
    if (!fertig) {
        if (QFileInfo(cache).isDir()) {
            LoescheDateienImOrdner(cache);
        } else if (!QDir().mkpath(cache)) {
            ZeigeFehler(
                QStringLiteral("ForceDirectories: %1 konnte nicht erstellt werden").arg(cache));
            return false;
        }
        // The copy is started from the source design each time, and the conversion runs only if
        // every file was copied.
        fertig = KopiereDateien(DesignOrdner(name), cache) && KonvertiereOrdner(cache, true);
    }
    // r is redirected whatever the conversion gave; the return value tells whether the copy is
    // complete.
    r.Name = QStringLiteral("ConvertRBS/") + QString::number(monitor) + QLatin1Char('/') + name;
    r.StartampelDatei =
        RennBildschirmBasis() + QLatin1Char('/') + r.Name + QLatin1Char('/') + StartampelXml;
    return fertig;
}
