/*
 * Builds display texts for the operating system and for the program's own version, and tells
 * whether the processor is a 64-bit one. The Windows text comes from an ordered table. The program
 * version travels through QCoreApplication: SetzeProgrammVersion stores the built-in text there
 * and HoleProgrammVersion later parses it, so the first has to run before the second. Output
 * parameters are written only on success, apart from the fallback text of HoleProgrammVersion.
 */
#include "core/USystemVersion.h"

#include "core/UKonvertierung.h"

#include <QCoreApplication>
#include <QOperatingSystemVersion>
#include <QStringList>
#include <QSysInfo>
#include <array>
#include <tuple>

bool IstWindows64Bit()
{
    // Qt reports the processor found at run time, not the one the program was built for. The
    // system itself is not asked about, so a Linux machine with "x86_64" gives true too, while
    // "arm64" gives false.
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch == QLatin1String("x86_64") || arch == QLatin1String("ia64");
}

bool WindowsVersionsText(int major, int minor, int servicePack, QString& text)
{
    struct TSprosse
    {
        int Major, Minor, SP;
        const char* Text;
    };
    // Has to stay in ascending order, because the loop below stops at the first rung not reached.
    // Version 6.1 with service pack 1 passes 6.1.0 and 6.1.1, stops at 6.2.0 and gives "Windows 7
    // SP1".
    static constexpr std::array<TSprosse, 11> leiter{{
        {5, 1, 0, "Windows-XP"},
        {5, 1, 1, "Windows-XP SP1"},
        {5, 1, 2, "Windows-XP SP2"},
        {5, 1, 3, "Windows-XP SP3"},
        {6, 0, 1, "Windows-Vista SP1"},
        {6, 0, 2, "Windows-Vista SP2"},
        {6, 1, 0, "Windows 7"},
        {6, 1, 1, "Windows 7 SP1"},
        {6, 2, 0, "Windows 8"},
        {6, 3, 0, "Windows 8.1"},
        {10, 0, 0, "Windows 10"},
    }};
    const auto version = std::tie(major, minor, servicePack);
    auto erreicht = [&](const TSprosse& s) { return version >= std::tie(s.Major, s.Minor, s.SP); };
    if (!erreicht(leiter[0]))
        return false;
    QString ergebnis = QString::fromLatin1(leiter[0].Text);
    for (size_t i = 1; i < leiter.size(); ++i) {
        if (!erreicht(leiter[i])) {
            if (i == leiter.size() - 1)
                ergebnis = QStringLiteral("Windows Version unbekannt");
            break;
        }
        ergebnis = QString::fromLatin1(leiter[i].Text);
    }
    text = ergebnis;
    return true;
}

bool HoleWindowsVersion(QString& text)
{
#ifdef Q_OS_WIN
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    return WindowsVersionsText(v.majorVersion(), v.minorVersion(), 0, text);
#else
    text = QSysInfo::prettyProductName();
    return true;
#endif
}

bool ProgrammVersionAusText(const QString& version, int& build, QString& text)
{
    const QStringList teile = version.trimmed().split(QLatin1Char('.'));
    if (version.trimmed().isEmpty() || teile.size() > 4)
        return false;
    // Parts left out stay 0, so "2.5" gives "2.5.0 (Build 0)". The limit of four parts above keeps
    // the loop's index inside this array.
    std::array<int, 4> zahl{0, 0, 0, 0};
    for (int i = 0; i < teile.size(); ++i) {
        if (!TextZuInt(teile.at(i), zahl[size_t(i)]) || zahl[size_t(i)] < 0)
            return false;
    }
    build = zahl[3];
    text =
        QStringLiteral("%1.%2.%3 (Build %4)").arg(zahl[0]).arg(zahl[1]).arg(zahl[2]).arg(zahl[3]);
    return true;
}

QString ProjektVersion()
{
#ifdef LW_PROGRAMM_VERSION
    return QStringLiteral(LW_PROGRAMM_VERSION);
#else
    return QString();
#endif
}

void SetzeProgrammVersion()
{
    QCoreApplication::setApplicationVersion(ProjektVersion());
}

void HoleProgrammVersion(int& build, QString& text)
{
    if (!ProgrammVersionAusText(QCoreApplication::applicationVersion(), build, text))
        text = QStringLiteral("NoVersionInfo");
}
