#include "scripting/UfsUtils.h"

#include "core/Meldungen.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "screens/ULwScreen.h"
#include "scripting/UAddOnSubScreens.h"
#include "scripting/UScriptAnzeige.h"
#include "scripting/UfsFensterThread.h"
#include "scripting/UfsFormEreignisse.h"
#include "scripting/UfsFormen.h"
#include "scripting/UfsKernelSperre.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <mutex>

using lwscript::CallContext;
using lwscript::Value;

TfsUtils::TfsUtils(lwscript::TfsScript* script, const TScriptKatalog& katalog)
    : TfsApiModul(script), m_Post(std::make_shared<TfsEreignisPost>())
{
    RegistriereFormKlassen(*script, this, m_Post);
    RegistriereKatalog(katalog, 4, 7, [this](CallContext& c) { return CallMethod(c); });
}

TfsUtils::~TfsUtils()
{
    m_Post->Schliesse();
}

void TfsUtils::LaufBeginnt()
{
    m_Post->Oeffne();
}

void TfsUtils::LaufEndet()
{
    m_Post->Schliesse();
}

void TfsUtils::WeckeWartende()
{
    m_Post->Wecke();
}

void TfsUtils::SetzeAusLaufzeit(bool ja)
{
    m_Post->SetzeAusLaufzeit(ja);
}

void TfsUtils::FuehreEreignisseAus(CallContext& c)
{
    if (!m_Post->HatWartende())
        return;
    ++m_EreignisTiefe;
    struct TTiefe
    {
        int& Tiefe;
        ~TTiefe() { --Tiefe; }
    } tiefe{m_EreignisTiefe};
    const QString pfad = AddOnPfad;
    FuehreFormEreignisseAus(c, *m_Post, [&pfad](const QString& fehler) {
        // The add-on's "group/package" in front, as a handler's run-time error has it.
        const QStringList teile =
            QDir::fromNativeSeparators(pfad).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QString text =
            teile.size() >= 2
                ? teile.mid(teile.size() - 2).join(QLatin1Char('/')) + QLatin1Char('\n') + fehler
                : fehler;
        LogAddOn(text);
        FuehreAufFensterThreadAus([&text] { ZeigeFehler(text); });
    });
}

void TfsUtils::MerkeForm(const std::shared_ptr<TfsControl>& form)
{
    m_Formen.erase(std::remove_if(m_Formen.begin(), m_Formen.end(),
                                  [&form](const std::weak_ptr<TfsControl>& f) {
                                      const auto da = f.lock();
                                      return !da || da == form;
                                  }),
                   m_Formen.end());
    m_Formen.push_back(form);
}

void TfsUtils::GleicheFormenAb()
{
    for (const std::weak_ptr<TfsControl>& f : m_Formen)
        if (auto form = f.lock())
            GleicheZeilenAb(form);
}

const QHash<QString, TfsUtils::TFunktion>& TfsUtils::Funktionen()
{
#define LW_FUNKTION(name)                                                                          \
    {                                                                                              \
        QStringLiteral(#name).toUpper(), &TfsUtils::name                                           \
    }
    static const QHash<QString, TFunktion> funktionen = {
        LW_FUNKTION(lwSleep),
        LW_FUNKTION(lwShowMessage),
        LW_FUNKTION(lwShowMessage2),
        LW_FUNKTION(lwGetSystemTimeMs),
        LW_FUNKTION(lwIntToStr3),
        LW_FUNKTION(lwSound),
        LW_FUNKTION(lwStopSound),
        LW_FUNKTION(lwSound2),
        LW_FUNKTION(lwStopSound2),
        LW_FUNKTION(lwSpeech),
        LW_FUNKTION(lwStopAndSpeech),
        LW_FUNKTION(lwShowModal),
        LW_FUNKTION(lwShow),
        LW_FUNKTION(lwFormFree),
        LW_FUNKTION(lwGetPackagePath),
        LW_FUNKTION(lwIntToLongTimeFormat),
        LW_FUNKTION(lwCopyFile),
        LW_FUNKTION(lwDeleteFile),
        LW_FUNKTION(lwPrintStr),
        LW_FUNKTION(lwRenameFile),
        LW_FUNKTION(lwMD5File),
        LW_FUNKTION(lwGetPropValue),
        LW_FUNKTION(lwGetFahrzeugKategorien),
        LW_FUNKTION(lwGetFahrerKategorien),
        LW_FUNKTION(lwGetFahrzeugKategorienID),
        LW_FUNKTION(lwGetFahrerKategorienID),
        LW_FUNKTION(lwSetOutput),
        LW_FUNKTION(lwSetOutputIntervall),
        LW_FUNKTION(lwGetInput),
        LW_FUNKTION(lwShowSubScreenIntervall),
        LW_FUNKTION(lwShowSubScreen),
        LW_FUNKTION(lwCloseSubScreen),
        LW_FUNKTION(lwRepaintSubScreen),
        LW_FUNKTION(lwSetMonitor),
        LW_FUNKTION(lwSetNr),
        LW_FUNKTION(lwSetSlotSubScreen),
        LW_FUNKTION(lwStatusSubScreen),
        LW_FUNKTION(lwSortedVarG),
        LW_FUNKTION(lwSetIntegerVarG),
        LW_FUNKTION(lwGetIntegerVarG),
        LW_FUNKTION(lwSetStringVarG),
        LW_FUNKTION(lwGetStringVarG),
        LW_FUNKTION(lwSetFloatVarG),
        LW_FUNKTION(lwGetFloatVarG),
        LW_FUNKTION(lwSetIntegerVar),
        LW_FUNKTION(lwGetIntegerVar),
        LW_FUNKTION(lwSetStringVar),
        LW_FUNKTION(lwGetStringVar),
        LW_FUNKTION(lwSetFloatVar),
        LW_FUNKTION(lwGetFloatVar),
        LW_FUNKTION(lwSetRBSIntegerVar),
        LW_FUNKTION(lwSetRBSFloatVar),
        LW_FUNKTION(lwSetRBSStringVar),
        LW_FUNKTION(lwSetRBSBarColor),
        LW_FUNKTION(lwSetRBSColor),
        LW_FUNKTION(lwGetRBSColor),
    };
#undef LW_FUNKTION
    return funktionen;
}

Value TfsUtils::CallMethod(CallContext& c)
{
    const TFunktion f = Funktionen().value(c.name());
    return f ? (this->*f)(c) : Value();
}

bool TfsUtils::Warte(CallContext& c, qint64 dauer)
{
    GleicheFormenAb();
    QElapsedTimer uhr;
    uhr.start();
    // Short steps on the engine's wait, which a terminate request ends at once; between the
    // steps the stop request of the runtime is looked at, and in the test run on the window
    // thread the window's events are handled.
    for (qint64 rest = dauer; rest > 0; rest = dauer - uhr.elapsed()) {
        if (Abbrechen.load())
            return false;
        if (TestModus)
            QCoreApplication::processEvents();
        // The script's forms stay live while it sleeps; inside an event procedure the next
        // events wait until it has returned, so they run one after the other, not nested.
        if (m_EreignisTiefe == 0)
            FuehreEreignisseAus(c);
        if (!c.sleep(int(qMin<qint64>(rest, 10))))
            return false;
    }
    return true;
}

Value TfsUtils::lwSleep(CallContext& c)
{
    const qint64 dauer = c.argInt(0);
    if (dauer > 0)
        Warte(c, dauer);
    return {};
}

int TfsUtils::WarteAufFenster(CallContext& c,
                              const std::function<int(std::function<void(int)>)>& oeffne)
{
    struct TErgebnis
    {
        std::mutex Sperre;
        int Wert = -1;
    };
    auto ergebnis = std::make_shared<TErgebnis>();
    auto abgeholt = [&ergebnis](int& wert) {
        std::lock_guard<std::mutex> sperre(ergebnis->Sperre);
        wert = ergebnis->Wert;
        return wert != -1;
    };
    // Closes the window when the wait ends without its answer (the run stops, also from
    // inside an event procedure of the form).
    struct TSchliesser
    {
        int Nummer = 0;
        ~TSchliesser()
        {
            QCoreApplication* app = QCoreApplication::instance();
            if (Nummer == 0 || !app)
                return;
            const int nummer = Nummer;
            QMetaObject::invokeMethod(
                app,
                [nummer] {
                    if (IScriptAnzeige* a = ScriptAnzeige())
                        a->Schliesse(nummer);
                },
                Qt::QueuedConnection);
        }
    } schliesser;

    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        // On the window thread itself: a local loop, left for the answer and for every event
        // of the script's forms (they run here, between the loop's turns). The window keeps
        // `fertig` and may outlive this wait (a stop request raised by one of the form's events
        // ends it without the answer), so `fertig` reaches the loop only through a guard that
        // the loop's end clears.
        QEventLoop schleife;
        auto fertig = [ergebnis, wartend = QPointer<QEventLoop>(&schleife)](int wert) {
            {
                std::lock_guard<std::mutex> sperre(ergebnis->Sperre);
                ergebnis->Wert = wert;
            }
            if (wartend)
                wartend->quit();
        };
        const int nummer = oeffne(fertig);
        int wert = mrCancel;
        if (nummer == 0) {
            abgeholt(wert);
            return wert == -1 ? int(mrCancel) : wert;
        }
        auto alterWecker = m_Post->SetzeWecker([&schleife] { schleife.quit(); });
        struct TZurueck
        {
            TfsEreignisPost& Post;
            std::function<void()> Alt;
            ~TZurueck() { Post.SetzeWecker(std::move(Alt)); }
        } zurueck{*m_Post, std::move(alterWecker)};
        for (;;) {
            const bool da = abgeholt(wert);
            FuehreEreignisseAus(c);
            if (da)
                return wert;
            // An event procedure may have waited for the same window in a loop of its own
            // (lwShowModal of this form again): its close quit this loop before it ran, so
            // the answer is looked at once more before the loop runs.
            if (!m_Post->HatWartende() && !abgeholt(wert))
                schleife.exec();
        }
    }

    auto fertig = [ergebnis, post = std::weak_ptr<TfsEreignisPost>(m_Post)](int wert) {
        {
            std::lock_guard<std::mutex> sperre(ergebnis->Sperre);
            ergebnis->Wert = wert;
        }
        if (auto p = post.lock())
            p->Wecke();
    };
    int nummer = 0;
    if (!FuehreAufFensterThreadAus([&] { nummer = oeffne(fertig); }) || nummer == 0)
        return mrCancel;
    schliesser.Nummer = nummer;
    int wert = -1;
    for (;;) {
        // The answer is looked at before the events: an event posted before the window
        // closed (the click on a button with a modal result) still runs.
        const bool da = abgeholt(wert);
        FuehreEreignisseAus(c);
        if (da) {
            schliesser.Nummer = 0;
            return wert;
        }
        if (Abbrechen.load() || c.terminated())
            return mrCancel; // the runtime stops: the window goes, the handler ends
        m_Post->Warte(100);
    }
}

int TfsUtils::ZeigeUndWarte(CallContext& c, const TMeldung& m)
{
    GleicheFormenAb();
    if (!ScriptAnzeige() || TestModus) {
        int ergebnis = mrCancel;
        FuehreAufFensterThreadAus(
            [&] { ergebnis = MeldungsDialog(m.Titel, m.Art, m.Knoepfe, m.Text); });
        return ergebnis;
    }
    return WarteAufFenster(c, [&m](std::function<void(int)> fertig) {
        IScriptAnzeige* a = ScriptAnzeige();
        return a ? a->OeffneMeldung(m, std::move(fertig)) : 0;
    });
}

Value TfsUtils::lwShowMessage(CallContext& c)
{
    TMeldung m;
    m.Titel = QCoreApplication::applicationName();
    m.Art = maOhneSymbol;
    m.Knoepfe = mkOK;
    m.Text = c.argString(0);
    ZeigeUndWarte(c, m);
    return {};
}

Value TfsUtils::lwShowMessage2(CallContext& c)
{
    TMeldung m;
    m.Titel = c.argString(0);
    m.Text = c.argString(1);
    switch (c.argInt(2)) {
    case 1:
        m.Art = maInformation;
        m.Knoepfe = mkOK;
        ZeigeUndWarte(c, m);
        return Value::fromInt(0);
    case 2:
        m.Art = maBestaetigung;
        m.Knoepfe = mkJaNein;
        return Value::fromInt(ZeigeUndWarte(c, m));
    case 3:
        m.Art = maBestaetigung;
        m.Knoepfe = mkJaNeinAbbrechen;
        return Value::fromInt(ZeigeUndWarte(c, m));
    default:
        return Value::fromInt(0);
    }
}

Value TfsUtils::lwShowModal(CallContext& c)
{
    const std::shared_ptr<TfsControl> form = ControlVon(c.argObject(0));
    if (!form || form->Art != TfsControlArt::Form || !ScriptAnzeige())
        return {};
    MerkeForm(form);
    GleicheFormenAb();
    WarteAufFenster(c, [&form](std::function<void(int)> fertig) {
        IScriptAnzeige* a = ScriptAnzeige();
        return a ? a->ZeigeForm(form, true, std::move(fertig)) : 0;
    });
    // What was typed into the memos is in their lines when the script goes on.
    GleicheZeilenAb(form);
    return {};
}

Value TfsUtils::lwShow(CallContext& c)
{
    const std::shared_ptr<TfsControl> form = ControlVon(c.argObject(0));
    if (!form || form->Art != TfsControlArt::Form)
        return {};
    MerkeForm(form);
    GleicheZeilenAb(form);
    FuehreAufFensterThreadAus([&form] {
        if (IScriptAnzeige* a = ScriptAnzeige())
            a->ZeigeForm(form, false, {});
    });
    return {};
}

Value TfsUtils::lwFormFree(CallContext& c)
{
    const std::shared_ptr<TfsControl> form = ControlVon(c.argObject(0));
    if (!form)
        return {};
    FuehreAufFensterThreadAus([&form] {
        if (IScriptAnzeige* a = ScriptAnzeige())
            a->GibFormFrei(form);
    });
    std::lock_guard<std::mutex> sperre(FormenSperre());
    form->Kinder.clear();
    return {};
}

Value TfsUtils::lwGetSystemTimeMs(CallContext&)
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    const qint64 tage = jetzt.date().toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
    return Value::fromFloat(double(tage) * 86400000.0 + jetzt.time().msecsSinceStartOfDay());
}

Value TfsUtils::lwIntToStr3(CallContext& c)
{
    return Value::fromString(RundenzeitZuText(c.argInt(0)));
}

Value TfsUtils::lwIntToLongTimeFormat(CallContext& c)
{
    return Value::fromString(MsZuMinSekText(c.argInt(0), qBound(0, c.argInt(1), 3)));
}

Value TfsUtils::lwGetPackagePath(CallContext&)
{
    return Value::fromString(AddOnPfad);
}

void ResetAddOnZustand()
{
    for (int i = 0; i <= 8; ++i)
        MonitorScreens[i] = nullptr;
    AddOnSubScreens().Leeren();
    if (!GlobalData)
        return;
    TfsKernelSperre sperre;
    for (int slot = 1; slot <= 8; ++slot) {
        GlobalData->TNTOffset[slot] = 0;
        GlobalData->TNTFestwert[slot] = 0;
    }
}
