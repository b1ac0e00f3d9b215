// Builds the program's help documents: every "<name>.html" of the help sources becomes
// "<name>.pdf" in the target folder (A4, the pictures beside the source). The help window
// lists them through "LapwerkHilfe.xml" and opens them from the program folder's "Doku".
//
// Run by `make hilfe` after a help page changed; the PDFs are shipped with the data.
//
//   lapwerk-hilfe-pdf <source folder> <target folder>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

int main(int argc, char** argv)
{
    // Fonts and pictures need a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "Aufruf: lapwerk-hilfe-pdf <Quellordner> <Zielordner>\n");
        return 2;
    }
    const QDir quelle(args.at(1));
    const QDir ziel(args.at(2));
    if (!QDir().mkpath(ziel.absolutePath())) {
        std::fprintf(stderr, "Zielordner %s kann nicht angelegt werden\n",
                     qPrintable(ziel.absolutePath()));
        return 1;
    }
    const QStringList seiten = quelle.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    if (seiten.isEmpty()) {
        std::fprintf(stderr, "Keine Hilfeseiten in %s\n", qPrintable(quelle.absolutePath()));
        return 1;
    }
    for (const QString& seite : seiten) {
        QFile f(quelle.filePath(seite));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s kann nicht gelesen werden\n", qPrintable(f.fileName()));
            return 1;
        }
        const QByteArray html = f.readAll();
        QTextDocument doc;
        doc.setBaseUrl(QUrl::fromLocalFile(quelle.absolutePath() + QLatin1Char('/')));
        QFont schrift(QStringLiteral("DejaVu Sans"));
        schrift.setPointSizeF(10.5);
        doc.setDefaultFont(schrift);
        // The pictures are put into the document before it is printed: printing works on a
        // copy of the document, which does not load them from the folder itself.
        const QString text = QString::fromUtf8(html);
        static const QRegularExpression bildMuster(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
        for (auto it = bildMuster.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            const QImage bild(quelle.filePath(name));
            if (bild.isNull()) {
                std::fprintf(stderr, "%s: Bild %s fehlt\n", qPrintable(seite), qPrintable(name));
                return 1;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(name), bild);
        }
        doc.setHtml(text);

        const QString pdf = ziel.filePath(QFileInfo(seite).completeBaseName() + QStringLiteral(".pdf"));
        QPdfWriter schreiber(pdf);
        schreiber.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter));
        schreiber.setResolution(150);
        schreiber.setCreator(QStringLiteral("Lapwerk-ZT"));
        // The source's hash in the title lets a test find a PDF older than its page.
        const QString titel = doc.metaInformation(QTextDocument::DocumentTitle);
        schreiber.setTitle(titel + QStringLiteral(" [") +
                           QString::fromLatin1(QCryptographicHash::hash(
                                                   html, QCryptographicHash::Sha1)
                                                   .toHex()
                                                   .left(12)) +
                           QLatin1Char(']'));
        doc.print(&schreiber);
        std::printf("%s\n", qPrintable(pdf));
    }
    return 0;
}
