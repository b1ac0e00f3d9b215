/*
 * Carries a design's text between disk and editor while keeping track of its encoding. LeseText
 * records in m_Bom and m_Unicode whether the file began with a byte order mark, and SchreibeText
 * relies on them, so a read has to come before a write. Without a mark, the encoding declared in
 * the text decides. Setze names the design and resets that state.
 */
#include "screens/UDesignerArbeitskopie.h"

#include "core/UDateiUtils.h"
#include "core/UXMLHelper.h"
#include "core/UXmlKodierung.h"
#include "screens/URBSConverter.h"
#include "screens/URennBildschirmDokument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString kStartampel = QStringLiteral("STARTAMPEL.XML");
const QString kCcu = QStringLiteral("STARTAMPEL.XML.CCU");

bool LiesBytes(const QString& datei, QByteArray& bytes, QString& fehler)
{
    return LeseDateiBegrenzt(datei, GroessteXmlDateiBytes, bytes, fehler);
}

// QSaveFile leaves an existing target alone until the new content is committed. An error on
// opening fills grund, and the short circuit then skips the write.
bool SchreibeBytes(const QString& datei, const QByteArray& bytes, QString& fehler)
{
    QSaveFile f(datei);
    QString grund;
    if (!f.open(QIODevice::WriteOnly))
        grund = f.errorString();
    if (!grund.isEmpty() || !SchreibeUndSchliesse(f, bytes, grund)) {
        fehler = QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                     .arg(QDir::toNativeSeparators(datei), grund);
        return false;
    }
    return true;
}

} // namespace

void TDesignerArbeitskopie::Setze(const QString& datei)
{
    m_Datei = datei;
    m_Bom = false;
    m_Unicode = QStringConverter::Utf8;
}

// Reads the file twice, once decoded and once raw, so that the backup matches it byte for byte. If
// only the backup fails, text is already filled although the result is false.
bool TDesignerArbeitskopie::LadeDesign(QString& text, QString& fehler)
{
    QByteArray bytes;
    if (!LeseText(m_Datei, text, fehler) || !LiesBytes(m_Datei, bytes, fehler))
        return false;
    return SchreibeBytes(Sicherung(), bytes, fehler);
}

bool TDesignerArbeitskopie::LeseText(const QString& datei, QString& text, QString& fehler)
{
    QByteArray bytes;
    if (!LiesBytes(datei, bytes, fehler))
        return false;
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
    m_Bom = bom.has_value();
    if (m_Bom) {
        m_Unicode = *bom;
        QStringDecoder dekoder(*bom, QStringDecoder::Flag::ConvertInitialBom);
        text = dekoder.decode(bytes);
        // The decoder passes the mark on as a character. It is removed here because SchreibeText
        // has the encoder write it again; the file would otherwise start with two.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else if (IstLatin1Name(DeklarierteKodierung(bytes))) {
        text = AusLatin1Datei(bytes);
    } else {
        text = QString::fromUtf8(bytes);
    }
    return true;
}

bool TDesignerArbeitskopie::SchreibeText(const QString& datei, const QString& text,
                                         QString& fehler) const
{
    QByteArray bytes;
    if (m_Bom) {
        QStringEncoder enkoder(m_Unicode, QStringEncoder::Flag::WriteBom);
        bytes = enkoder.encode(text);
    } else if (const QString kodierung = DeklarierteKodierung(text.left(200).toUtf8());
               IstLatin1Name(kodierung)) {
        // The declaration comes from the first 200 characters of the edited text, so changing it
        // in the editor changes the encoding of the next save.
        bytes = ZuLatin1Datei(text, kodierung);
    } else {
        bytes = text.toUtf8();
    }
    return SchreibeBytes(datei, bytes, fehler);
}

void TDesignerArbeitskopie::LoescheArbeitskopie() const
{
    // With no design set the name would be a bare ".tmp" in the current directory.
    if (!m_Datei.isEmpty())
        QFile::remove(Arbeitskopie());
}

QString TDesignerArbeitskopie::DesignOrdner() const
{
    const QString basis = QDir::cleanPath(RennBildschirmBasis());
    const QString ordner = QDir::cleanPath(QFileInfo(m_Datei).absolutePath());
    // The added slash keeps a sibling such as "RennBildschirm2" from matching. A folder "A/B"
    // below the base yields "A/B"; a design directly in the base yields an empty name.
    if (m_Datei.isEmpty() || !ordner.startsWith(basis + QLatin1Char('/')))
        return {};
    return ordner.mid(basis.size() + 1);
}

void TDesignerArbeitskopie::LoescheKonvertierungen() const
{
    const QString ordner = DesignOrdner();
    // An empty name would clear every design's cache; the converter refuses it and "..".
    if (!ordner.isEmpty())
        ::LoescheKonvertierungen(ordner);
}

bool TDesignerArbeitskopie::PruefeText(const QString& text, QString& fehler)
{
    TRennBildschirmDokument dok;
    if (dok.LadeDaten(text.toUtf8()))
        return true;
    fehler = dok.Fehlertext();
    return false;
}

bool TDesignerArbeitskopie::IstStartampel(const QString& pfad)
{
    return pfad.right(kStartampel.size()).toUpper() == kStartampel;
}

bool TDesignerArbeitskopie::IstCcu(const QString& pfad)
{
    return pfad.right(kCcu.size()).toUpper() == kCcu;
}

QString TDesignerArbeitskopie::Hintergrund(const QString& startampelDatei)
{
    // The path must satisfy IstStartampel, since its last 14 characters are cut off unchecked:
    // "/a/Startampel.xml" leaves "/a/". If no spelling of the file is found, the returned path
    // names a file that may not exist.
    const QString ordner = startampelDatei.left(startampelDatei.size() - kStartampel.size());
    const QString gefunden = FindeDateiOhneGrossKlein(ordner, QStringLiteral("Rennen.xml"));
    return gefunden.isEmpty() ? ordner + QStringLiteral("Rennen.xml") : gefunden;
}
