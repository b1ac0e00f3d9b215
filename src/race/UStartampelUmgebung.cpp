/*
 * Default services of the start-light sequencer, each a short call that returns at once. Control
 * Unit requests are left as flags in StartampelCUBlock, audio goes to the kernel's environment,
 * and the remaining output ends in the log or in nothing. Named audio events run through the
 * virtual AudioEventSofort, so a subclass that overrides only that method receives them too.
 */
#include "race/UStartampelUmgebung.h"

#include "core/LwNachrichten.h"
#include "core/ULkData.h"
#include "core/ULkTabellen.h"
#include "core/ULogFileHelper.h"
#include "devices/URealTimeUmgebung.h"

#include <mutex>

void TStartampelUmgebung::AudioEventSofort(int event, int slot)
{
    // The kernel's environment expects its calls inside the kernel's lock.
    if (RealTimeCriticalSection) {
        // Without a lock object the event is dropped, not sent unguarded.
        std::lock_guard lock(*RealTimeCriticalSection);
        KernelUmgebung().AudioEventSofort(event, slot);
    }
}

void TStartampelUmgebung::AudioEventName(const QString& name)
{
    if (const tAudioEvent* e = FindeAudioEventName(name))
        AudioEventSofort(e->Nummer, 0);
}

void TStartampelUmgebung::SpieleSound(const QString& datei, int lautstaerke)
{
    LogSystem(QStringLiteral("Startampel: Sound %1 (Lautstärke %2)").arg(datei).arg(lautstaerke));
}

void TStartampelUmgebung::SprichText(const QString& text)
{
    LogSystem(QStringLiteral("Startampel: Sprachtext \"%1\"").arg(text));
}

int TStartampelUmgebung::CUStartampel()
{
    return StartampelCUBlock.Startampel.load();
}

void TStartampelUmgebung::SetzeCUStartampel(int wert)
{
    StartampelCUBlock.Startampel = wert;
}

void TStartampelUmgebung::SetCUStarttaste()
{
    // The flag is set, not counted: two requests before it is cleared are one. The other request
    // flags below work the same way.
    StartampelCUBlock.StarttasteAnfordern = 1;
}

void TStartampelUmgebung::SetCUEsctaste()
{
    StartampelCUBlock.EsctasteAnfordern = 1;
}

void TStartampelUmgebung::AnfordernTankMenge()
{
    StartampelCUBlock.TankAnfordern = 1;
}

void TStartampelUmgebung::AnfordernGeschwBremswerte()
{
    StartampelCUBlock.WerteAnfordern = 1;
}

void TStartampelUmgebung::AnfordernTankstoppsReset()
{
    StartampelCUBlock.TankstoppsResetAnfordern = 1;
}

void TStartampelUmgebung::MeldeRennfenster(int wParam)
{
    // The leading :: picks the message constant; inside this class the plain name would find the
    // method CUStartampel.
    PosteNachricht(RennScreenHandle.load(), ::CUStartampel, wParam, 0);
}

void TStartampelUmgebung::SchliesseRennleitung() {}

void TStartampelUmgebung::ZeigeBestrafungsdialog()
{
    LogSystem(QStringLiteral("Startampel: Bestrafungsdialog angefordert"));
}

bool TStartampelUmgebung::RennenNachQualifying()
{
    return false;
}

void TStartampelUmgebung::MonitorListeLeeren() {}

void TStartampelUmgebung::MonitorHinzu(const QString& monitor, const QString& top,
                                       const QString& left, const QString& width,
                                       const QString& height)
{
    LogSystem(QStringLiteral("Startampel: Monitor %1 (%2, %3, %4, %5)")
                  .arg(monitor, top, left, width, height));
}
