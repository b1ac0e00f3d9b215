/*
 * Waits in two stages for work that runs elsewhere: first a local event loop without a window,
 * then, if the work still runs, a modal dialog given the same callbacks. Both stages poll on a
 * timer, so the work need not signal its end.
 */
#include "devices/ui/FoVerbindungWarten.h"

#include "devices/URealTimeHelper.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int PruefMs = 50;

} // namespace

TFormVerbindungWarten::TFormVerbindungWarten(QWidget* parent, std::function<bool()> laeuft,
                                             std::function<void()> abbrechen)
    : QDialog(parent), m_Laeuft(std::move(laeuft)), m_Abbrechen(std::move(abbrechen))
{
    setObjectName(QStringLiteral("FormVerbindungWarten"));
    setWindowTitle(QStringLiteral("Lapwerk-ZT Bitte warten"));
    setWindowModality(Qt::ApplicationModal);
    lblText = new QLabel(QStringLiteral("Bitte warten...\n\nDie Carrera-Geräte werden gesucht. "
                                        "Esc bricht die Suche ab."),
                         this);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::rejected, this, &TFormVerbindungWarten::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblText);
    l->addWidget(knoepfe);

    auto* uhr = new QTimer(this);
    uhr->setInterval(PruefMs);
    connect(uhr, &QTimer::timeout, this, [this] {
        // accept() bypasses reject(), so a normal end does not call the cancel callback.
        if (!m_Laeuft())
            accept();
    });
    uhr->start();
}

// Escape and the button both end here. The dialog closes without waiting for the work to stop, so
// it may still be running when VerbindungWarten returns after a cancel.
void TFormVerbindungWarten::reject()
{
    if (m_Abbrechen)
        m_Abbrechen();
    QDialog::reject();
}

void VerbindungWarten(const std::function<bool()>& laeuft, const std::function<void()>& abbrechen)
{
    // A unit that answers at once needs no window.
    QElapsedTimer seit;
    seit.start();
    QEventLoop schleife;
    QTimer uhr;
    uhr.setInterval(PruefMs);
    QObject::connect(&uhr, &QTimer::timeout, &schleife, [&] {
        if (!laeuft() || seit.elapsed() >= TFormVerbindungWarten::ZeigenNachMs)
            schleife.quit();
    });
    uhr.start();
    // Clicks and keys are held back, not dropped, while no modal window blocks the others yet.
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
    uhr.stop();
    // Asked again because the loop ends for either reason: work done after 120 ms is noticed at
    // about 150 ms and returns here.
    if (!laeuft())
        return;
    TFormVerbindungWarten fenster(QApplication::activeWindow(), laeuft, abbrechen);
    fenster.exec();
}

void InstalliereVerbindungWarten(bool an)
{
    if (!RealTimeHelper)
        return;
    RealTimeHelper->Dienste.VerbindeWarten = an ? VerbindungWarten : nullptr;
}
