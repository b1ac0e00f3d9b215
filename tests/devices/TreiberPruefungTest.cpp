// The Linux checks of the driver installer: the udev rule of the boxes, the serial-port group,
// the speech engine and the Bluetooth adapter, each with its German fix when missing.
#include "core/ProgrammUmgebung.h"
#include "devices/UTreiberPruefung.h"
#include "devices/ui/FoInstaller.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Checks single rule lines with UdevRegelPasst, then runs PruefeTreiber on a temporary folder and
// lambdas that stand in for the machine's state, once with each piece absent and once with each
// present. Both runs share one tTreiberPruefOrte, which then goes to the dialog with only the
// adapter count changed, so the later steps build on the earlier ones.
TEST(TreiberPruefung, UdevRuleLines)
{
    // Key order, hex case and the plural SUBSYSTEMS/ATTRS forms must not matter; a commented-out
    // line or one differing id must fail.
    const struct
    {
        const char* Zeile;
        bool Passt;
    } faelle[] = {
        {R"(SUBSYSTEM=="usb", ATTR{idVendor}=="04d8", ATTR{idProduct}=="0f01", MODE="0666")", true},
        {R"(SUBSYSTEMS=="usb", ATTRS{idProduct}=="0F01", ATTRS{idVendor}=="04D8", GROUP="plugdev")",
         true},
        {R"(# SUBSYSTEM=="usb", ATTR{idVendor}=="04d8", ATTR{idProduct}=="0f01")", false},
        {R"(SUBSYSTEM=="usb", ATTR{idVendor}=="04d8", ATTR{idProduct}=="000a")", false},
        {R"(SUBSYSTEM=="usb", ATTR{idVendor}=="1234", ATTR{idProduct}=="0f01")", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(UdevRegelPasst(QString::fromUtf8(f.Zeile)), f.Passt) << f.Zeile;
}

TEST(TreiberPruefung, EachMissingPieceSaysHowToFixIt)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString regeln = ordner.filePath(QStringLiteral("rules.d"));
    ASSERT_TRUE(QDir().mkpath(regeln));
    const QString geraet = ordner.filePath(QStringLiteral("ttyUSB0"));
    // An empty regular file is enough as the device, but it must exist before stat reads its
    // group.
    QFile(geraet).open(QIODevice::WriteOnly);
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(geraet).constData(), &info), 0);

    tTreiberPruefOrte orte;
    orte.UdevOrdner = {regeln};
    // The first path does not exist and stays listed in the second run, where the check must still
    // pass through the second path.
    orte.SerielleGeraete = {ordner.filePath(QStringLiteral("fehlt")), geraet};
    // No groups at all: the check must fail even though the test itself created the file.
    orte.Gruppen = [] { return std::vector<unsigned>{}; };
    orte.SprachEngines = [] { return QStringList(); };
    orte.BluetoothAdapter = [] { return 0; };
    std::vector<tTreiberPruefung> p = PruefeTreiber(orte);
    // Stops here on a wrong count, because p[0] to p[3] are indexed below in this fixed order.
    ASSERT_EQ(p.size(), 4u);
    for (const tTreiberPruefung& e : p)
        EXPECT_FALSE(e.Ok) << e.Name.toStdString();
    EXPECT_TRUE(p[0].Text.contains("/etc/udev/rules.d/70-lapwerk.rules"));
    EXPECT_TRUE(p[1].Text.contains("usermod -aG"));
    EXPECT_TRUE(p[2].Text.contains("qt6-speech-flite-plugin"));
    EXPECT_TRUE(p[3].Text.contains("bluez"));

    QFile regel(regeln + QStringLiteral("/70-lapwerk.rules"));
    ASSERT_TRUE(regel.open(QIODevice::WriteOnly));
    regel.write("# Lapwerk\nSUBSYSTEM==\"usb\", ATTR{idVendor}==\"04d8\", "
                "ATTR{idProduct}==\"0f01\", TAG+=\"uaccess\"\n");
    // Closing flushes the buffered rule to disk before PruefeTreiber looks for it.
    regel.close();
    const unsigned gruppe = info.st_gid;
    // The matching group comes second, so a check of the first entry alone would fail.
    orte.Gruppen = [gruppe] { return std::vector<unsigned>{12345u, gruppe}; };
    orte.SprachEngines = [] { return QStringList{QStringLiteral("flite")}; };
    orte.BluetoothAdapter = [] { return 1; };
    p = PruefeTreiber(orte);
    for (const tTreiberPruefung& e : p)
        EXPECT_TRUE(e.Ok) << e.Name.toStdString() << ": " << e.Text.toStdString();

    // The installer's Linux page lists every finding.
    TProgrammUmgebung u(false);
    TFormInstaller dialog;
    dialog.PruefOrte = orte;
    // One of the four findings now fails, hence three "OK: " and one "FEHLT: " below.
    dialog.PruefOrte.BluetoothAdapter = [] { return 0; };
    dialog.PruefeLinux();
    const QString text = dialog.memPruefung->toPlainText();
    EXPECT_EQ(text.count(QStringLiteral("OK: ")), 3);
    EXPECT_EQ(text.count(QStringLiteral("FEHLT: ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("systemctl enable --now bluetooth")));
}

} // namespace
