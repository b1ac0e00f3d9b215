/*
 * Moves events from the window thread to the script's thread through a bounded queue and calls the
 * script's procedures there. The window side fills the post without waiting for an answer; the
 * script side empties it in order, and its decision on a close goes back as a queued call. The
 * post's own lock guards the queue, FormenSperre() guards the controls with their flags
 * SchliessAnfrage and TimerWartet. This code releases one of the two locks before it takes the
 * other.
 */
#include "scripting/UfsFormEreignisse.h"

#include "scripting/UEreignisStau.h"
#include "scripting/UScriptAnzeige.h"
#include "scripting/UfsFormen.h"
#include "scripting/engine/ScriptInterpreter.h"
#include "scripting/engine/ScriptRegistry.h"
#include "scripting/engine/TfsScript.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <vector>

using lwscript::Value;

namespace {

// Has the window layer close the form for good; never waits for the window thread.
void BeendeFormSpaeter(int nummer, int ergebnis)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || nummer == 0)
        return;
    QMetaObject::invokeMethod(
        app,
        [nummer, ergebnis] {
            // Looked up when the call runs, not when it is queued, as the window layer may have
            // gone by then. The call carries only two numbers, so it does not keep the form alive.
            if (IScriptAnzeige* a = ScriptAnzeige())
                a->BeendeForm(nummer, ergebnis);
        },
        Qt::QueuedConnection);
}

// Caller holds FormenSperre(). Gives an empty name when the script has assigned no procedure; the
// keys are upper-cased, so `ereignis` must be too.
QString Routine(const TfsControl& c, const char* ereignis)
{
    auto it = c.Ereignisse.find(QLatin1String(ereignis));
    return it == c.Ereignisse.end() ? QString() : it->second;
}

// "ONCLICK" as the script writes it.
QString FormEreignisName(const QString& name)
{
    static const char* const namen[] = {"OnClick",   "OnDblClick",   "OnChange",
                                        "OnKeyDown", "OnKeyPress",   "OnShow",
                                        "OnClose",   "OnCloseQuery", "OnTimer"};
    for (const char* n : namen)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return QLatin1String(n);
    return name;
}

// The caption of the form the event belongs to; empty when it has gone.
QString StauFormTitel(const TfsFormEreignis& e)
{
    if (auto c = e.Control.lock()) {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        if (auto form = FormVon(c))
            return form->Caption;
    }
    return {};
}

QString StauFormName(const QString& titel)
{
    return QStringLiteral("Script-Formular \"%1\"").arg(titel);
}

QString FehlerText(const lwscript::CallContext& c, const QString& routine,
                   const lwscript::RunOutcome& r)
{
    QString text = QStringLiteral("Ereignis-Prozedur ") + routine + QLatin1Char('\n') + r.message;
    if (r.pos.line > 0) {
        text += QStringLiteral(" (%1:%2)").arg(r.pos.line).arg(r.pos.col);
        const lwscript::TfsScript* s = c.script();
        if (r.pos.unit > 0 && s && s->program() && r.pos.unit < int(s->program()->units.size()))
            text += QStringLiteral(" Unit: ") + s->program()->units.at(r.pos.unit);
    }
    return text;
}

} // namespace

TfsEreignisPost::~TfsEreignisPost()
{
    Schliesse();
}

bool TfsEreignisPost::Poste(TfsFormEreignis e)
{
    std::function<void()> wecker;
    {
        std::unique_lock<std::mutex> sperre(m_Sperre);
        if (m_Zu)
            return false;
        if (int(m_Liste.size()) >= MaxWartend) {
            const bool erster = m_Stau.Verwirf();
            // Unlocked before the log line, whose form caption needs FormenSperre(). With 256
            // events waiting, the next one ends up here.
            sperre.unlock();
            LogStauVerwurf(StauFormName(StauFormTitel(e)) +
                               QStringLiteral(": %1 Ereignisse warten schon, das Ereignis %2 "
                                              "wird verworfen")
                                   .arg(TfsEreignisPost::MaxWartend)
                                   .arg(FormEreignisName(e.Name)),
                           erster);
            return false;
        }
        m_Liste.push_back(std::move(e));
        wecker = m_Wecker;
    }
    m_Signal.notify_all();
    // Called on a copy and without the lock, so the waker may use the post itself. A waker
    // replaced at the same moment can still be called once.
    if (wecker)
        wecker();
    return true;
}

// Returns at once, with `e` untouched when nothing waits. The end of a pile-up is logged after
// unlocking, under the form of the event just taken.
bool TfsEreignisPost::Nimm(TfsFormEreignis& e)
{
    int stau = 0;
    {
        std::lock_guard<std::mutex> sperre(m_Sperre);
        if (m_Liste.empty())
            return false;
        e = std::move(m_Liste.front());
        m_Liste.pop_front();
        // Run empty: a pile-up of drops is over.
        if (m_Liste.empty())
            stau = m_Stau.Ende();
    }
    if (stau > 0)
        LogStauEnde(StauFormName(StauFormTitel(e)), stau);
    return true;
}

bool TfsEreignisPost::HatWartende() const
{
    std::lock_guard<std::mutex> sperre(m_Sperre);
    return !m_Liste.empty();
}

// m_Geweckt remembers a Wecke that came before the wait, so the next Warte returns at once;
// several of them count as one. A closed post does not wait either, so a loop around this call
// must watch for that.
void TfsEreignisPost::Warte(int ms)
{
    std::unique_lock<std::mutex> sperre(m_Sperre);
    m_Signal.wait_for(sperre, std::chrono::milliseconds(ms),
                      [this] { return !m_Liste.empty() || m_Zu || m_Geweckt; });
    m_Geweckt = false;
}

void TfsEreignisPost::Wecke()
{
    {
        std::lock_guard<std::mutex> sperre(m_Sperre);
        m_Geweckt = true;
    }
    m_Signal.notify_all();
}

// The swap hands back the previous waker, so a wait nested in another can restore the outer one
// afterwards.
std::function<void()> TfsEreignisPost::SetzeWecker(std::function<void()> wecker)
{
    std::lock_guard<std::mutex> sperre(m_Sperre);
    std::swap(m_Wecker, wecker);
    return wecker;
}

void TfsEreignisPost::Schliesse()
{
    std::deque<TfsFormEreignis> rest;
    int stau = 0;
    {
        std::lock_guard<std::mutex> sperre(m_Sperre);
        // Set under the same lock that empties the list, so no held close can slip in behind
        // `rest` and stay unanswered.
        m_Zu = true;
        m_Wecker = nullptr;
        rest.swap(m_Liste);
        stau = m_Stau.Ende();
    }
    m_Signal.notify_all();
    if (stau > 0)
        LogStauEnde(StauFormName(rest.empty() ? QString() : StauFormTitel(rest.front())), stau);
    for (const TfsFormEreignis& e : rest) {
        // A held close is finished even when its control has gone, since the window layer is given
        // the form's number alone.
        if (e.Name != QLatin1String("ONCLOSEQUERY"))
            continue;
        if (auto form = e.Control.lock()) {
            std::lock_guard<std::mutex> sperre(FormenSperre());
            form->SchliessAnfrage = false;
        }
        BeendeFormSpaeter(e.Nummer, e.Ergebnis);
    }
}

void TfsEreignisPost::Oeffne()
{
    std::lock_guard<std::mutex> sperre(m_Sperre);
    m_Zu = false;
}

bool TfsEreignisPost::Geschlossen() const
{
    std::lock_guard<std::mutex> sperre(m_Sperre);
    return m_Zu;
}

bool PosteFormEreignis(const std::shared_ptr<TfsControl>& control, TfsFormEreignis e)
{
    if (!control)
        return false;
    // Declared outside the block: should this become the last reference, the destructor runs
    // Schliesse, which may take FormenSperre() and would deadlock if the lock were still held.
    std::shared_ptr<TfsEreignisPost> post;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        if (!control->Ereignisse.count(e.Name))
            return false;
        post = control->Post.lock();
        if (!post)
            return false;
        if (control->Art == TfsControlArt::Timer) {
            if (control->TimerWartet)
                return false;
            // Stays set until the procedure has returned, so ticks do not queue up behind a slow
            // one. Set before posting, since the script thread may finish the event before Poste
            // returns.
            control->TimerWartet = true;
        }
    }
    e.Control = control;
    if (post->Poste(std::move(e)))
        return true;
    std::lock_guard<std::mutex> sperre(FormenSperre());
    // The event was refused; left set, the flag would silence the timer for good.
    control->TimerWartet = false;
    return false;
}

bool HalteSchliessenZurueck(const std::shared_ptr<TfsControl>& form, int nummer, int ergebnis)
{
    if (!form)
        return false;
    std::shared_ptr<TfsEreignisPost> post;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        if (form->SchliessAnfrage)
            return true; // the script's answer to the first close is still to come
        // One of the two procedures is enough: the event posted is ONCLOSEQUERY in both cases, and
        // the script side calls whichever exist.
        if (!form->Ereignisse.count(QStringLiteral("ONCLOSEQUERY")) &&
            !form->Ereignisse.count(QStringLiteral("ONCLOSE")))
            return false;
        post = form->Post.lock();
        if (!post)
            return false;
        // Set before posting: set afterwards, it could overwrite the script thread's reset, and
        // later closes would count as already held.
        form->SchliessAnfrage = true;
    }
    TfsFormEreignis e;
    e.Control = form;
    e.Name = QStringLiteral("ONCLOSEQUERY");
    e.Nummer = nummer;
    e.Ergebnis = ergebnis;
    if (post->Poste(std::move(e)))
        return true;
    std::lock_guard<std::mutex> sperre(FormenSperre());
    form->SchliessAnfrage = false;
    return false;
}

int FuehreFormEreignisseAus(lwscript::CallContext& c, TfsEreignisPost& post,
                            const std::function<void(const QString&)>& melde)
{
    lwscript::Interpreter* interp = c.interpreter();
    if (!interp)
        return 0;
    int anzahl = 0;
    TfsFormEreignis e;
    while (post.Nimm(e)) {
        const std::shared_ptr<TfsControl> control = e.Control.lock();
        if (!control)
            continue;
        ++anzahl;
        // The procedure sees what the user typed into the form's memos; what it sets in them
        // goes to the window when it returns.
        GleicheZeilenAb(control);
        QString routine;
        QString beiSchliessen;
        TfsControlArt art;
        {
            // Procedures are looked up now, not when the event was posted, so a reassigned one
            // takes effect. The lock ends before the call, because the procedure's own access to
            // form properties takes it again and std::mutex is not recursive.
            std::lock_guard<std::mutex> sperre(FormenSperre());
            art = control->Art;
            if (e.Name == QLatin1String("ONCLOSEQUERY")) {
                routine = Routine(*control, "ONCLOSEQUERY");
                beiSchliessen = Routine(*control, "ONCLOSE");
                // Taken: a close from now on asks again.
                control->SchliessAnfrage = false;
            } else {
                routine = Routine(*control, e.Name.toLatin1().constData());
            }
        }
        const Value sender = c.newObject(new TfsControlObjekt(control), KlassenName(art));
        // Runs one procedure; an error is reported and counts as not run.
        auto rufe = [&](const QString& name, std::vector<Value>& args) {
            if (name.isEmpty())
                return false;
            const lwscript::RunOutcome r = interp->callRoutine(name, args);
            if (!r.ok && melde)
                melde(FehlerText(c, name, r));
            return r.ok;
        };

        if (e.Name == QLatin1String("ONCLOSEQUERY")) {
            // A procedure that fails lets the form close: a faulty script must not trap the
            // user in its form.
            bool schliessen = true;
            std::vector<Value> args{sender, Value::fromBool(true)};
            if (rufe(routine, args))
                schliessen = args[1].toBool();
            // OnClose is asked only after OnCloseQuery agreed. Action starts as caHide, so a
            // procedure that leaves it alone closes the form, and so do caFree and caMinimize;
            // just caNone keeps it open.
            if (schliessen && !beiSchliessen.isEmpty()) {
                std::vector<Value> a2{sender, Value::fromInt(caHide)};
                if (rufe(beiSchliessen, a2))
                    schliessen = a2[1].toInt32() != caNone;
            }
            GleicheZeilenAb(control);
            if (!schliessen) {
                std::lock_guard<std::mutex> sperre(FormenSperre());
                // Otherwise the check at the end of this loop would ask for the same close again
                // after the next event.
                control->ModalResult = 0;
            }
            if (schliessen)
                BeendeFormSpaeter(e.Nummer, e.Ergebnis);
            continue;
        }

        std::vector<Value> args{sender};
        if (e.Name == QLatin1String("ONKEYDOWN")) {
            args.push_back(Value::fromInt(e.Taste));
            args.push_back(Value::fromInt(e.Umschalt));
        } else if (e.Name == QLatin1String("ONKEYPRESS")) {
            args.push_back(Value::fromString(e.Zeichen));
        }
        rufe(routine, args);
        GleicheZeilenAb(control);
        if (art == TfsControlArt::Timer) {
            // Ticks while the procedure ran are skipped, not piled up.
            std::lock_guard<std::mutex> sperre(FormenSperre());
            control->TimerWartet = false;
        }

        // A procedure that set the modal result of its modal form closes it, through
        // OnCloseQuery like every close.
        std::shared_ptr<TfsControl> form;
        int ergebnis = 0;
        int nummer = 0;
        {
            std::lock_guard<std::mutex> sperre(FormenSperre());
            form = FormVon(control);
            // SchliessAnfrage keeps a close that is already being asked from being requested
            // twice. Example: a procedure sets ModalResult to 1 (mrOk); with OnCloseQuery
            // assigned, the close is posted and answered in a later turn of the loop, while
            // without close procedures the form is closed directly with 1.
            if (form && form->ModalOffen && !form->SchliessAnfrage && form->ModalResult != 0) {
                ergebnis = form->ModalResult;
                nummer = form->AnzeigeNummer;
            }
        }
        if (nummer != 0 && !HalteSchliessenZurueck(form, nummer, ergebnis))
            BeendeFormSpaeter(nummer, ergebnis);
    }
    return anzahl;
}
