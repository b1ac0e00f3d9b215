/*
 * ScreenCount, the desktop sizes and SelectScreen each take a fresh snapshot of the monitors on
 * the window thread, while Top, Left, Width and Height keep what SelectScreen last copied.
 */
#include "scripting/UfsLwScreen.h"

#include "core/UFensterPlatz.h"
#include "scripting/UfsFensterThread.h"

#include <QList>

namespace {

// The monitors' rectangles, the primary one first.
QList<QRect> Monitore(QRect* desktop = nullptr)
{
    TMonitore m;
    FuehreAufFensterThreadAus([&m] { m = AktuelleMonitore(); });
    QList<QRect> liste = m.Rechtecke;
    // With three monitors and Primaer 2, the order 0, 1, 2 becomes 2, 0, 1; an index outside the
    // list leaves the order alone.
    if (m.Primaer > 0 && m.Primaer < liste.size())
        liste.move(m.Primaer, 0);
    if (desktop)
        *desktop = m.Desktop();
    return liste;
}

} // namespace

int TfsLwScreen::ScreenCount() const
{
    return int(Monitore().size());
}

int TfsLwScreen::DesktopWidth() const
{
    QRect desktop;
    Monitore(&desktop);
    return desktop.width();
}

int TfsLwScreen::DesktopHeight() const
{
    QRect desktop;
    Monitore(&desktop);
    return desktop.height();
}

void TfsLwScreen::SelectScreen(int index)
{
    const QList<QRect> monitore = Monitore();
    if (index < 0 || index >= monitore.size())
        return;
    const QRect& r = monitore[index];
    m_Top = r.top();
    m_Left = r.left();
    m_Height = r.height();
    m_Width = r.width();
}
