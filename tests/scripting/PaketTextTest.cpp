// Package text files saved through the one routine the viewer and the data centre share: the
// bytes of an unchanged save, the encoding after an edit, and a failed write.
#include "scripting/UPaketDatei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray PaketTextBytes(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nicht lesbar>");
}

void SchreibePaketTestDatei(const QString& datei, const QByteArray& inhalt)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

// Lowers the process's file size limit for one scope, so that a write beyond it fails (EFBIG)
// the way a full disk does.
class PaketDateiGrenze
{
public:
    explicit PaketDateiGrenze(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Alt);
        m_AltSignal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit neu{bytes, m_Alt.rlim_max};
        m_Gesetzt = setrlimit(RLIMIT_FSIZE, &neu) == 0;
    }
    ~PaketDateiGrenze()
    {
        setrlimit(RLIMIT_FSIZE, &m_Alt);
        std::signal(SIGXFSZ, m_AltSignal);
    }
    bool Gesetzt() const { return m_Gesetzt; }

private:
    rlimit m_Alt{};
    void (*m_AltSignal)(int) = nullptr;
    bool m_Gesetzt = false;
};

} // namespace

TEST(PaketText, SavedBytesFollowTheEncodingReadAndDeclared)
{
    struct Fall
    {
        const char* Name;
        const char* Datei;
        QByteArray Inhalt;
        const char* Von; // edit: the text replaced; none: saved unchanged
        const char* Nach;
        QByteArray Erwartet;
    };
    const QByteArray latin1Xml("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                               "<!-- Kommentar -->\r\n<Paket  name='M\xe4rz'>\r\n"
                               "\t<a>\xe4</a>\r\n</Paket>\r\n");
    const QByteArray bomXml(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA4</a>");
    const Fall faelle[] = {
        {"Latin-1 XML unchanged, layout and comment kept", "ConfigPackage.xml", latin1Xml, nullptr,
         nullptr, latin1Xml},
        {"Windows-1252 declaration counts as Latin-1", "Version.xml",
         "<?xml version='1.0' encoding='Windows-1252'?><a>\xfc</a>", nullptr, nullptr,
         "<?xml version='1.0' encoding='Windows-1252'?><a>\xfc</a>"},
        {"UTF-8 with mark and declaration unchanged", "Anzeige.xml", bomXml, nullptr, nullptr,
         bomXml},
        {"euro in a Latin-1 XML becomes a reference", "ConfigPackage.xml", latin1Xml, "<a>\u00e4",
         "<a>\u00e4\u20ac", QByteArray(latin1Xml).replace("<a>\xe4", "<a>\xe4&#8364;")},
        {"euro in a Latin-1 text without declaration makes it UTF-8", "Info.txt",
         "Gr\xfc\xdf"
         "e",
         "e", "e \u20ac",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC"},
        {"declaration changed to UTF-8", "ConfigPackage.xml",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xe4</a>", "iso-8859-1", "UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA4</a>"},
        {"declaration changed to Latin-1 drops the mark", "Anzeige.xml", bomXml, "UTF-8",
         "ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe4</a>"},
    };
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    for (const Fall& f : faelle) {
        const QString datei = ordner.filePath(QLatin1String(f.Datei));
        SchreibePaketTestDatei(datei, f.Inhalt);
        TPaketText art;
        QString fehler;
        ASSERT_TRUE(LesePaketText(datei, art, &fehler)) << f.Name << ": " << fehler.toStdString();
        EXPECT_TRUE(art.Lesbar) << f.Name << ": " << art.Fehler.toStdString();
        EXPECT_FALSE(art.Text.contains(QChar(0xFFFD))) << f.Name;
        QString text = art.Text;
        if (f.Von) {
            ASSERT_TRUE(text.contains(QString::fromUtf8(f.Von))) << f.Name;
            text.replace(QString::fromUtf8(f.Von), QString::fromUtf8(f.Nach));
        }
        ASSERT_TRUE(SchreibePaketText(datei, art, text, &fehler))
            << f.Name << ": " << fehler.toStdString();
        EXPECT_EQ(PaketTextBytes(datei), f.Erwartet) << f.Name;
        // Read again the same text comes back (a reference stays one in the editor).
        TPaketText wieder;
        ASSERT_TRUE(LesePaketText(datei, wieder, nullptr)) << f.Name;
        if (!f.Erwartet.contains("&#")) {
            EXPECT_EQ(wieder.Text, text) << f.Name;
        }
    }
}

TEST(PaketText, FailuresLeaveTheFileAndSayWhy)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    TPaketText art;
    QString fehler;
    EXPECT_FALSE(LesePaketText(ordner.filePath(QStringLiteral("Fehlt.txt")), art, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht gelesen werden")))
        << fehler.toStdString();

    const QString datei = ordner.filePath(QStringLiteral("Info.txt"));
    SchreibePaketTestDatei(datei, "alt");
    ASSERT_TRUE(LesePaketText(datei, art, nullptr));
    {
        PaketDateiGrenze grenze(16);
        ASSERT_TRUE(grenze.Gesetzt());
        fehler.clear();
        EXPECT_FALSE(SchreibePaketText(datei, art, QString(4096, QLatin1Char('x')), &fehler));
    }
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht geschrieben werden")))
        << fehler.toStdString();
    EXPECT_EQ(PaketTextBytes(datei), QByteArray("alt")) << "the old file stays whole";
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files), QStringList{QStringLiteral("Info.txt")})
        << "no half-written copy is left behind";
}
