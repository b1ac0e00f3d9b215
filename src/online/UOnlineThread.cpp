/*
 * Runs the send loop: each cycle evaluates the variables, sends the command list if it has lines,
 * then sleeps until the interval is over or a stop wakes it. The list is emptied after a
 * successful send and otherwise grows, so the server gets the commands in their order.
 */
#include "online/UOnlineThread.h"

#include "core/ULogFileHelper.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineVariablen.h"

std::shared_ptr<TOnlineThreadZustand> TOnlineThread::Starte(TOnlineManager& manager)
{
    auto zustand = std::make_shared<TOnlineThreadZustand>();
    // The lambda holds its own reference to the state but just a plain one to the manager, which
    // has to outlive the thread.
    zustand->Thread = std::thread([&manager, zustand] { Execute(manager, *zustand); });
    return zustand;
}

void TOnlineThread::Execute(TOnlineManager& manager, TOnlineThreadZustand& zustand)
{
    // The event is set however the loop is left.
    struct TEnde
    {
        TOnlineThreadZustand& z;
        ~TEnde()
        {
            THttpHelper::SetzeAbbruchFlag(nullptr);
            z.EventOnlineThreadClose.Setze();
        }
    } ende{zustand};
    zustand.EndeMeldung.clear();
    THttpHelper::SetzeAbbruchFlag(&zustand.Beenden);
    try {
        while (!zustand.Beenden.load()) {
            manager.Aktualisiere();
            if (!manager.Befehlsliste.isEmpty()) {
                if (LogFileHelper && LogFileHelper->OnlineAn())
                    for (const QString& zeile : manager.Befehlsliste)
                        LogOnline(zeile);
                if (manager.SendeListe()) {
                    manager.Befehlsliste.clear();
                    manager.FehlerZeilen.clear();
                    zustand.EndeMeldung.clear();
                    zustand.FehlerAnzahl = 0;
                } else if (zustand.Beenden.load()) {
                    break; // the stop ended the request: no failure of the server
                } else if (zustand.FehlerAnzahl > 5) {
                    // Failures one to six raise the counter to 6; the seventh finds 6 > 5 and ends
                    // here. A cycle with nothing to send leaves the counter as it is.
                    for (const QString& zeile : manager.FehlerZeilen)
                        LogOnline(zeile, true);
                    zustand.EndeMeldung = QString::fromUtf8(EndeText);
                    break;
                } else {
                    ++zustand.FehlerAnzahl;
                }
            }
            zustand.Wecker.Warte(manager.SendeIntervallMs.load());
        }
    } catch (const std::exception& e) {
        LogOnline(QStringLiteral("Online Thread: ") + QString::fromUtf8(e.what()), true);
    }
}
