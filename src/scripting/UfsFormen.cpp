#include "scripting/UfsFormen.h"

#include "core/Meldungen.h"
#include "scripting/UScriptAnzeige.h"
#include "scripting/UfsFormEreignisse.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/UfsUtils.h"
#include "scripting/engine/ScriptInterpreter.h"
#include "scripting/engine/ScriptRegistry.h"
#include "scripting/engine/TfsScript.h"

#include <QCoreApplication>
#include <QMetaObject>

using lwscript::CallContext;
using lwscript::ScriptError;
using lwscript::Value;

std::mutex& FormenSperre()
{
    static std::mutex sperre;
    return sperre;
}

std::shared_ptr<TfsControl> ControlVon(QObject* objekt)
{
    auto* h = qobject_cast<TfsControlObjekt*>(objekt);
    return h ? h->Control : nullptr;
}

std::shared_ptr<TfsControl> FormVon(const std::shared_ptr<TfsControl>& c)
{
    std::shared_ptr<TfsControl> k = c;
    for (int tiefe = 0; k && tiefe < 64; ++tiefe) {
        if (k->Art == TfsControlArt::Form)
            return k;
        k = k->Parent.lock();
    }
    return nullptr;
}

namespace {

TfsControl& ControlAus(CallContext& c)
{
    auto* h = qobject_cast<TfsControlObjekt*>(c.instance());
    if (!h || !h->Control)
        throw ScriptError(QStringLiteral("Kein Steuerelement"), QStringLiteral("EInvalidCast"));
    return *h->Control;
}

// Script thread, caller holds FormenSperre(): the memos of the tree and their window copies
// (see TfsControl::ZeilenAnzeige). True when the window has new lines to show.
bool GleicheZeilenUnterSperre(TfsControl& c)
{
    bool neu = false;
    if (c.Art == TfsControlArt::Memo) {
        if (c.Liste.items != c.ZeilenAnzeige) {
            // The script set the lines since the last look: they win over what was typed.
            c.ZeilenAnzeige = c.Liste.items;
            c.Text = c.ZeilenAnzeige.join(QLatin1Char('\n'));
            ++c.ZeilenStand;
            c.GetipptGesehen = c.Getippt;
            neu = true;
        } else if (c.Getippt != c.GetipptGesehen) {
            c.Liste.items = c.Text.isEmpty() ? QStringList() : c.Text.split(QLatin1Char('\n'));
            c.ZeilenAnzeige = c.Liste.items;
            c.GetipptGesehen = c.Getippt;
        }
    }
    for (const auto& k : c.Kinder)
        neu = GleicheZeilenUnterSperre(*k) || neu;
    return neu;
}

// A shown form follows the script's changes: the window layer is asked to refresh it, without
// waiting for the window thread. `nurNeueZeilen`: only when a memo has new lines to show.
void MeldeAenderung(const std::shared_ptr<TfsControl>& c, bool nurNeueZeilen = false)
{
    std::shared_ptr<TfsControl> form;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        form = FormVon(c);
        const bool neu = GleicheZeilenUnterSperre(form ? *form : *c);
        if (!form || form->AnzeigeNummer == 0 || (nurNeueZeilen && !neu))
            return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    std::weak_ptr<TfsControl> schwach = form;
    QMetaObject::invokeMethod(
        app,
        [schwach] {
            if (auto f = schwach.lock())
                if (IScriptAnzeige* a = ScriptAnzeige())
                    a->Aktualisiere(f);
        },
        Qt::QueuedConnection);
}

// Moves a control into the new parent's children (out of the old one's).
void SetzeParent(const std::shared_ptr<TfsControl>& c, const std::shared_ptr<TfsControl>& neu)
{
    std::lock_guard<std::mutex> sperre(FormenSperre());
    if (auto alt = c->Parent.lock()) {
        auto& k = alt->Kinder;
        k.erase(std::remove(k.begin(), k.end(), c), k.end());
    }
    c->Parent = neu;
    // A control cannot hold itself or one of its parents.
    for (auto p = neu; p; p = p->Parent.lock())
        if (p == c) {
            c->Parent.reset();
            throw ScriptError(QStringLiteral("Ein Steuerelement kann nicht sein eigener "
                                             "Parent sein"));
        }
    if (neu)
        neu->Kinder.push_back(c);
}

template <typename T> using TFeld = T TfsControl::*;

Value FormAlsWert(int v)
{
    return Value::fromInt(v);
}
Value FormAlsWert(bool v)
{
    return Value::fromBool(v);
}
Value FormAlsWert(const QString& v)
{
    return Value::fromString(v);
}
void FormLies(const CallContext& c, int& ziel)
{
    ziel = c.argInt(0);
}
void FormLies(const CallContext& c, bool& ziel)
{
    ziel = c.argBool(0);
}
void FormLies(const CallContext& c, QString& ziel)
{
    ziel = c.argString(0);
}

// A value property of the models: read and written under FormenSperre(), a shown form follows.
template <typename T>
void FormEigenschaft(lwscript::ClassDef& k, const char* name, const char* typ, TFeld<T> feld,
                     const void* b)
{
    k.addProperty(
        QLatin1String(name), QLatin1String(typ),
        [feld](CallContext& c) {
            std::lock_guard<std::mutex> sperre(FormenSperre());
            return FormAlsWert(ControlAus(c).*feld);
        },
        [feld](CallContext& c) {
            {
                std::lock_guard<std::mutex> sperre(FormenSperre());
                FormLies(c, ControlAus(c).*feld);
            }
            MeldeAenderung(qobject_cast<TfsControlObjekt*>(c.instance())->Control);
            return Value();
        },
        b);
}

struct TKlasse
{
    const char* Name;
    const char* Vorfahr;
    TfsControlArt Art;
};

const TKlasse kKlassen[] = {
    {"TForm", "TWinControl", TfsControlArt::Form},
    {"TLabel", "TControl", TfsControlArt::Label},
    {"TButton", "TWinControl", TfsControlArt::Button},
    {"TEdit", "TWinControl", TfsControlArt::Edit},
    {"TMemo", "TWinControl", TfsControlArt::Memo},
    {"TCheckBox", "TWinControl", TfsControlArt::CheckBox},
    {"TComboBox", "TWinControl", TfsControlArt::ComboBox},
    {"TPanel", "TWinControl", TfsControlArt::Panel},
    {"TImage", "TControl", TfsControlArt::Image},
    {"TTimer", "TComponent", TfsControlArt::Timer},
};

// The events a control may hand to a script procedure (see UfsFormEreignisse.h).
const char* const kEreignisse[] = {"OnClick",    "OnDblClick", "OnChange", "OnKeyDown",
                                   "OnKeyPress", "OnShow",     "OnClose",  "OnCloseQuery"};

// An event property: holds the name of a script procedure ("@Proc" or 'Proc'); nil or an
// empty text takes the procedure away.
void EreignisEigenschaft(lwscript::ClassDef& k, const QString& name, const void* b)
{
    const QString schluessel = name.toUpper();
    k.addProperty(
        name, QStringLiteral("TNotifyEvent"),
        [schluessel](CallContext& c) {
            std::lock_guard<std::mutex> sperre(FormenSperre());
            const auto& e = ControlAus(c).Ereignisse;
            auto it = e.find(schluessel);
            return it == e.end() ? Value() : Value::fromString(it->second);
        },
        [schluessel](CallContext& c) {
            const QString routine = c.arg(0).isNull() ? QString() : c.argString(0).trimmed();
            if (!routine.isEmpty() && c.interpreter() && !c.interpreter()->hasRoutine(routine))
                throw ScriptError(QStringLiteral("Unbekannte Routine: '%1'").arg(routine));
            std::lock_guard<std::mutex> sperre(FormenSperre());
            auto& e = ControlAus(c).Ereignisse;
            if (routine.isEmpty())
                e.erase(schluessel);
            else
                e[schluessel] = routine;
            return Value();
        },
        b);
}

const char* const kModalErgebnisse[] = {"mrNone",  "mrOk",     "mrCancel", "mrAbort",
                                        "mrRetry", "mrIgnore", "mrYes",    "mrNo"};

} // namespace

void GleicheZeilenAb(const std::shared_ptr<TfsControl>& c)
{
    if (c)
        MeldeAenderung(c, true);
}

QString KlassenName(TfsControlArt art)
{
    for (const TKlasse& k : kKlassen)
        if (k.Art == art)
            return QLatin1String(k.Name);
    return QStringLiteral("TControl");
}

void RegistriereFormKlassen(lwscript::TfsScript& script, const void* b,
                            std::weak_ptr<TfsEreignisPost> post)
{
    lwscript::Registry& r = script.registry();
    r.addClass(QStringLiteral("TComponent"), QStringLiteral("TObject"), b);
    auto control = r.addClass(QStringLiteral("TControl"), QStringLiteral("TComponent"), b);
    r.addClass(QStringLiteral("TWinControl"), QStringLiteral("TControl"), b);

    FormEigenschaft<int>(*control, "Left", "Integer", &TfsControl::Left, b);
    FormEigenschaft<int>(*control, "Top", "Integer", &TfsControl::Top, b);
    FormEigenschaft<int>(*control, "Width", "Integer", &TfsControl::Width, b);
    FormEigenschaft<int>(*control, "Height", "Integer", &TfsControl::Height, b);
    FormEigenschaft<int>(*control, "ModalResult", "Integer", &TfsControl::ModalResult, b);
    FormEigenschaft<int>(*control, "ItemIndex", "Integer", &TfsControl::ItemIndex, b);
    FormEigenschaft<bool>(*control, "Visible", "Boolean", &TfsControl::Visible, b);
    FormEigenschaft<bool>(*control, "Enabled", "Boolean", &TfsControl::Enabled, b);
    FormEigenschaft<bool>(*control, "Checked", "Boolean", &TfsControl::Checked, b);
    FormEigenschaft<bool>(*control, "Stretch", "Boolean", &TfsControl::Stretch, b);
    FormEigenschaft<QString>(*control, "Name", "String", &TfsControl::Name, b);
    FormEigenschaft<QString>(*control, "Caption", "String", &TfsControl::Caption, b);
    FormEigenschaft<QString>(*control, "Text", "String", &TfsControl::Text, b);
    for (const char* e : kEreignisse)
        EreignisEigenschaft(*control, QLatin1String(e), b);
    for (const char* liste : {"Lines", "Items"})
        control->addProperty(
            QLatin1String(liste), QStringLiteral("TStrings"),
            [](CallContext& c) {
                TfsControl& control = ControlAus(c);
                // A memo's lines take what the user typed before the script reads them (the
                // script's own changes go to the window after each event procedure and with
                // each change of the form, not on every read of a loop that fills the lines).
                bool getippt = false;
                if (control.Art == TfsControlArt::Memo) {
                    std::lock_guard<std::mutex> sperre(FormenSperre());
                    getippt = control.Getippt != control.GetipptGesehen;
                }
                if (getippt)
                    GleicheZeilenAb(qobject_cast<TfsControlObjekt*>(c.instance())->Control);
                return c.borrowedObject(&control.Liste, QStringLiteral("TStringList"));
            },
            nullptr, b);
    control->addProperty(
        QStringLiteral("Parent"), QStringLiteral("TWinControl"),
        [](CallContext& c) {
            std::shared_ptr<TfsControl> p;
            {
                std::lock_guard<std::mutex> sperre(FormenSperre());
                p = ControlAus(c).Parent.lock();
            }
            return p ? c.newObject(new TfsControlObjekt(p), QStringLiteral("TWinControl"))
                     : Value();
        },
        [](CallContext& c) {
            auto self = qobject_cast<TfsControlObjekt*>(c.instance())->Control;
            SetzeParent(self, ControlVon(c.argObject(0)));
            MeldeAenderung(self);
            return Value();
        },
        b);
    // Image.Picture.LoadFromFile: the picture object is a second handle on the image.
    auto bild = r.addClass(QStringLiteral("TPicture"), QStringLiteral("TObject"), b);
    bild->addMethod(
        QStringLiteral("procedure LoadFromFile(const FileName: String)"),
        [](CallContext& c) {
            auto* host = dynamic_cast<TfsScriptHelper*>(c.script());
            const QString datei =
                ScriptDateiPfad(host ? host->AddOnPfad : QString(), c.argString(0));
            {
                std::lock_guard<std::mutex> sperre(FormenSperre());
                ControlAus(c).BildDatei = datei;
            }
            MeldeAenderung(qobject_cast<TfsControlObjekt*>(c.instance())->Control);
            return Value();
        },
        nullptr, b);
    control->addProperty(
        QStringLiteral("Picture"), QStringLiteral("TPicture"),
        [](CallContext& c) {
            return c.newObject(new TfsControlObjekt(ControlVon(c.instance())),
                               QStringLiteral("TPicture"));
        },
        nullptr, b);

    for (const TKlasse& k : kKlassen) {
        auto klasse = r.addClass(QLatin1String(k.Name), QLatin1String(k.Vorfahr), b);
        const TfsControlArt art = k.Art;
        if (art == TfsControlArt::Timer) {
            FormEigenschaft<int>(*klasse, "Interval", "Integer", &TfsControl::Interval, b);
            FormEigenschaft<bool>(*klasse, "Enabled", "Boolean", &TfsControl::Enabled, b);
            EreignisEigenschaft(*klasse, QStringLiteral("OnTimer"), b);
        }
        klasse->addMethod(
            QStringLiteral("constructor Create(AOwner: TComponent)"),
            [art, post](CallContext& c) {
                auto neu = std::make_shared<TfsControl>(art);
                neu->Post = post;
                if (auto p = post.lock())
                    neu->AusLaufzeit = p->AusLaufzeit();
                if (art == TfsControlArt::Form) {
                    neu->Width = 400;
                    neu->Height = 300;
                }
                if (c.count() > 0)
                    if (auto owner = ControlVon(c.argObject(0)))
                        SetzeParent(neu, owner);
                return c.newObject(new TfsControlObjekt(neu), c.className());
            },
            nullptr, b);
    }
    for (int i = 0; i < int(std::size(kModalErgebnisse)); ++i)
        r.addConst(QLatin1String(kModalErgebnisse[i]), Value::fromInt(i), QStringLiteral("Integer"),
                   b);
    // The parameters of the event procedures: TCloseAction of OnClose, TShiftState of
    // OnKeyDown as a number whose bits are the keys held.
    r.addType(QStringLiteral("TNotifyEvent"), QStringLiteral("String"), b);
    r.addType(QStringLiteral("TCloseAction"), QStringLiteral("Integer"), b);
    r.addType(QStringLiteral("TShiftState"), QStringLiteral("Integer"), b);
    const std::pair<const char*, int> zahlen[] = {
        {"caNone", caNone},   {"caHide", caHide}, {"caFree", caFree}, {"caMinimize", caMinimize},
        {"ssShift", ssShift}, {"ssAlt", ssAlt},   {"ssCtrl", ssCtrl}};
    for (const auto& [name, wert] : zahlen)
        r.addConst(QLatin1String(name), Value::fromInt(wert), QStringLiteral("Integer"), b);
}
