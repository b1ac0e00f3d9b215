#include "core/UFensterPlatz.h"

#include "core/UKonvertierung.h"
#include "core/URegHelper.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

QRect TMonitore::Desktop() const
{
    QRect r;
    for (const QRect& m : Rechtecke)
        r = r.united(m);
    return r;
}

QRect TMonitore::PrimaerRechteck() const
{
    if (Rechtecke.isEmpty())
        return {};
    if (Primaer < 0 || Primaer >= Rechtecke.size())
        return Rechtecke.first();
    return Rechtecke.at(Primaer);
}

TMonitore AktuelleMonitore()
{
    TMonitore m;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return m;
    const QScreen* primaer = QGuiApplication::primaryScreen();
    const auto screens = QGuiApplication::screens();
    for (const QScreen* s : screens) {
        if (s == primaer)
            m.Primaer = int(m.Rechtecke.size());
        m.Rechtecke << s->geometry();
    }
    return m;
}

QRect BerechneFensterPlatz(const TFensterPlatzWerte& werte, const QSize& designGroesse,
                           const TMonitore& monitore, bool* gespeichert)
{
    int w = 0, h = 0, t = 0, l = 0;
    const bool gelesen = TextZuInt(werte.W, w) && TextZuInt(werte.H, h) && TextZuInt(werte.T, t) &&
                         TextZuInt(werte.L, l);
    const QRect desktop = monitore.Desktop();
    // A width or height of 0 or less can only come from a hand-edited value; such a window
    // could not be seen, so it counts as invalid like a missing value.
    const bool gueltig = gelesen && w > 0 && h > 0 && !desktop.isEmpty();
    if (gespeichert)
        *gespeichert = gueltig;
    if (gueltig) {
        // 64-bit sums: stored values may be anything up to the 32-bit range.
        const qint64 dLinks = desktop.left(), dOben = desktop.top();
        const qint64 dBreite = desktop.width(), dHoehe = desktop.height();
        if (w > dBreite)
            w = int(dBreite);
        if (h > dHoehe)
            h = int(dHoehe);
        // The top is the frame's: at the desktop top the title bar is still on the screen.
        if (t < dOben)
            t = int(dOben);
        // A form that reaches below the desktop goes to the top edge; it is not pushed up by
        // the overlap.
        if (qint64(t) + h > dOben + dHoehe)
            t = int(dOben);
        if (l < dLinks)
            l = int(dLinks);
        if (qint64(l) > dLinks + dBreite - w)
            l = int(dLinks);
        return QRect(l, t, w, h);
    }

    // Centred on the primary monitor with the design size. The monitor's origin is added: on
    // Linux the primary monitor need not sit at (0, 0) of the virtual desktop.
    const QRect m = monitore.PrimaerRechteck();
    const int oben = std::max(0, (m.height() - designGroesse.height()) / 2);
    const int links = std::max(0, (m.width() - designGroesse.width()) / 2);
    return QRect(m.left() + links, m.top() + oben, designGroesse.width(), designGroesse.height());
}

bool AufEinemMonitor(const QRect& platz, const TMonitore& monitore)
{
    const QRect leiste(platz.left(), platz.top(), std::max(1, platz.width()), TitelLeiste);
    return std::any_of(monitore.Rechtecke.cbegin(), monitore.Rechtecke.cend(),
                       [&](const QRect& m) { return m.intersects(leiste); });
}

TFensterPlatzWerte LeseFensterPlatzWerte(const QString& formName)
{
    TFensterPlatzWerte w;
    w.W = RegLeseString(RegKeyEinstellungen, formName + QLatin1Char('W'));
    w.H = RegLeseString(RegKeyEinstellungen, formName + QLatin1Char('H'));
    w.T = RegLeseString(RegKeyEinstellungen, formName + QLatin1Char('T'));
    w.L = RegLeseString(RegKeyEinstellungen, formName + QLatin1Char('L'));
    return w;
}

QRect LadeFensterPlatz(const QString& formName, const QSize& designGroesse,
                       const TMonitore& monitore, bool* gespeichert)
{
    return BerechneFensterPlatz(LeseFensterPlatzWerte(formName), designGroesse, monitore,
                                gespeichert);
}

bool SpeichereFensterPlatz(const QString& formName, const QRect& platz)
{
    bool ok = RegSchreibeString(RegKeyEinstellungen, formName + QLatin1Char('W'),
                                QString::number(platz.width()));
    ok = RegSchreibeString(RegKeyEinstellungen, formName + QLatin1Char('H'),
                           QString::number(platz.height())) &&
         ok;
    ok = RegSchreibeString(RegKeyEinstellungen, formName + QLatin1Char('T'),
                           QString::number(platz.top())) &&
         ok;
    ok = RegSchreibeString(RegKeyEinstellungen, formName + QLatin1Char('L'),
                           QString::number(platz.left())) &&
         ok;
    return ok;
}

QPoint PlatziereImBildschirm(const QPoint& wunsch, const QSize& groesse, const QRect& bildschirm)
{
    int x = wunsch.x(), y = wunsch.y();
    const int unten = bildschirm.top() + bildschirm.height();
    const int rechts = bildschirm.left() + bildschirm.width();
    if (y + groesse.height() > unten)
        y = unten - groesse.height();
    if (x + groesse.width() > rechts)
        x = rechts - groesse.width();
    if (x < bildschirm.left())
        x = bildschirm.left();
    return QPoint(x, y);
}
