#include "core/UBilderStil.h"

#include "core/UBilderKopf.h"
#include "core/UBilderLesen.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The gate's checks, a skin's bound, and for a PNG no compressed text or colour profile: the gate
// leaves those chunks out before decoding, but Qt's reader, which reads the file as it is, inflates
// them all.
bool StilBildLesbar(const QString& datei, QString& fehler)
{
    const QSize eigene = LeseBildDateiGroesse(datei, &fehler);
    if (!eigene.isValid())
        return false;
    // Qt keeps the picture at its own size and makes scaled copies of it as it draws.
    if (qint64(eigene.width()) * eigene.height() * 4 > GroessteStilBildBytes) {
        fehler = QStringLiteral("Bild %1 kann nicht gelesen werden: zu groß zum Anzeigen "
                                "(%2 x %3 Pixel)")
                     .arg(datei)
                     .arg(eigene.width())
                     .arg(eigene.height());
        return false;
    }
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray daten = f.read(GroessteBildDateiBytes);
    const TBildKopf kopf = LeseBildKopf(daten);
    if (kopf.Format != "png" || kopf.Entschlackt.isEmpty())
        return true;
    for (const char* art : {"zTXt", "iTXt", "iCCP"}) {
        if (daten.contains(art)) {
            fehler = QStringLiteral("Bild %1 kann nicht gelesen werden: es trägt gepackte "
                                    "Zusatzdaten, die beim Lesen entpackt würden")
                         .arg(datei);
            return false;
        }
    }
    return true;
}

// A name as a style sheet or rich text gives it: "file:" names a file, the program's resources
// need no check. False when the named file is refused (fehler says why).
bool BildNameLesbar(QString name, QString& fehler)
{
    if (name.startsWith(QLatin1String(":/")) ||
        name.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive))
        return true;
    if (name.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        name = name.mid(7);
    else if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        name = name.mid(5);
    return StilBildLesbar(name, fehler);
}

} // namespace

QString BegrenzeStilBilder(const QString& stil, QStringList* meldungen)
{
    // url(name), url("name") or url('name'), as Qt's style sheet parser takes them.
    static const QRegularExpression url(
        QStringLiteral(R"re(url\(\s*(?:"([^"]*)"|'([^']*)'|([^)'"]*?))\s*\))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString ergebnis;
    ergebnis.reserve(stil.size());
    qsizetype bis = 0;
    QRegularExpressionMatchIterator treffer = url.globalMatch(stil);
    while (treffer.hasNext()) {
        const QRegularExpressionMatch m = treffer.next();
        const QString name = m.captured(1) + m.captured(2) + m.captured(3);
        ergebnis += QStringView(stil).mid(bis, m.capturedStart() - bis);
        bis = m.capturedEnd();
        QString fehler;
        if (BildNameLesbar(name, fehler)) {
            ergebnis += m.captured();
            continue;
        }
        ergebnis += QLatin1String("none");
        if (meldungen)
            meldungen->append(fehler);
    }
    ergebnis += QStringView(stil).mid(bis);
    return ergebnis;
}

QString BegrenzeHtmlBilder(const QString& html, QStringList* meldungen)
{
    static const QRegularExpression bild(QStringLiteral(R"re(<img\b[^>]*>)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quelle(
        QStringLiteral(R"re(\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString ergebnis;
    qsizetype bis = 0;
    QRegularExpressionMatchIterator treffer = bild.globalMatch(html);
    while (treffer.hasNext()) {
        const QRegularExpressionMatch m = treffer.next();
        ergebnis += QStringView(html).mid(bis, m.capturedStart() - bis);
        bis = m.capturedEnd();
        const QRegularExpressionMatch q = quelle.match(m.captured());
        const QString name = q.captured(1) + q.captured(2) + q.captured(3);
        // Rich text reads no pictures from the network.
        QString fehler;
        const bool netz = name.contains(QLatin1String("://")) &&
                          !name.startsWith(QLatin1String("file://"), Qt::CaseInsensitive);
        if (!q.hasMatch() || netz || BildNameLesbar(name, fehler)) {
            ergebnis += m.captured();
            continue;
        }
        if (meldungen)
            meldungen->append(fehler);
    }
    ergebnis += QStringView(html).mid(bis);
    return ergebnis;
}
