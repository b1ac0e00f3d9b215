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

#include <algorithm>
#include <utility>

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

// Caller holds FormenSperre(), script thread: the combo box's chosen item is the one at
// ItemIndex now.
void MerkeGewaehlt(TfsControl& c)
{
    const QStringList& items = c.Liste.items;
    c.GewaehltRevision = c.Liste.revision();
    c.GewaehltText = c.ItemIndex >= 0 && c.ItemIndex < items.size() ? items.at(c.ItemIndex)
                                                                   : QString();
}

// Caller holds FormenSperre(), script thread: the item the user picked in a combo box becomes
// the script's ItemIndex in the script's own list; an item the script has taken away since
// leaves no item chosen. Without a pick, the chosen item stays chosen while the script changes
// the items around it (a timer filling the list anew), and goes when the script takes it away.
void LoeseWahlAuf(TfsControl& c)
{
    const QStringList& items = c.Liste.items;
    if (!c.WahlOffen) {
        if (c.Liste.revision() == c.GewaehltRevision)
            return;
        c.GewaehltRevision = c.Liste.revision();
        if (c.ItemIndex >= 0 &&
            (c.ItemIndex >= items.size() || items.at(c.ItemIndex) != c.GewaehltText))
            c.ItemIndex = int(items.indexOf(c.GewaehltText));
        return;
    }
    c.WahlOffen = false;
    if (c.WahlIndex < 0)
        c.ItemIndex = -1;
    else if (c.WahlIndex < items.size() && items.at(c.WahlIndex) == c.WahlText)
        c.ItemIndex = c.WahlIndex;
    else
        c.ItemIndex = int(items.indexOf(c.WahlText));
    MerkeGewaehlt(c);
}

// Caller holds FormenSperre(), script thread: the window copy of the list has taken every
// change of the script's own list.
void ListeUebernommen(TfsControl& c)
{
    c.Liste.takeFirstChanged();
    c.ListeRevision = c.Liste.revision();
}

// Caller holds FormenSperre(), script thread: what the script changed in the list since the
// last handover goes into the window copy. Only the part from the first changed line on is
// compared and copied, so a line added to a long list costs one line. True when the copy
// changed.
bool UebergibAenderung(TfsControl& c)
{
    if (c.Liste.revision() == c.ListeRevision)
        return false;
    const QStringList& skript = c.Liste.items;
    QStringList& anzeige = c.ListeAnzeige;
    qsizetype ab = std::min({c.Liste.takeFirstChanged(), skript.size(), anzeige.size()});
    c.ListeRevision = c.Liste.revision();
    while (ab < skript.size() && ab < anzeige.size() && skript.at(ab) == anzeige.at(ab))
        ++ab;
    if (ab == skript.size() && ab == anzeige.size())
        return false; // changed back to what the window has (a list filled again alike)
    ++c.ListeStand;
    if (ab < anzeige.size()) {
        anzeige.resize(ab);
        c.ListeErsetzt = c.ListeStand;
    }
    anzeige.append(skript.mid(ab));
    return true;
}

// Caller holds FormenSperre(), script thread: one control's list and its window copy (see
// TfsControl::ListeAnzeige). True when the window has a new list to show.
bool GleicheListeUnterSperre(TfsControl& c)
{
    if (c.Art == TfsControlArt::ComboBox) {
        LoeseWahlAuf(c);
        const bool neu = UebergibAenderung(c);
        if (c.ItemIndex >= c.Liste.items.size())
            c.ItemIndex = -1;
        // Both lists agree now: the script's item is the one to show.
        c.IndexAnzeige = c.ItemIndex;
        return neu;
    }
    if (c.Art != TfsControlArt::Memo)
        return false;
    if (c.Getippt == c.GetipptGesehen)
        return UebergibAenderung(c);
    // The user typed since the script last looked: the whole lines are merged, against the
    // lines the typing started from. While the window has not shown the last handover yet,
    // those are the text the user saw when starting to type, not that handover.
    const QStringList basis =
        c.ListeGezeigt == c.ListeStand ? c.ListeAnzeige : MemoZeilen(c.GetipptBasis);
    const bool skriptGeaendert = c.Liste.items != basis;
    c.GetipptGesehen = c.Getippt;
    if (!skriptGeaendert) {
        // Only the user changed the lines: they are the script's now, and the window has them.
        // The lines the window counts as shown are not these: the next handover shows all.
        c.Liste.items = MemoZeilen(c.Text);
        c.ListeAnzeige = c.Liste.items;
        ListeUebernommen(c);
        c.ListeErsetzt = c.ListeStand + 1;
        return false;
    }
    c.Liste.items = MischeZeilen(basis, c.Liste.items, MemoZeilen(c.Text));
    c.GetipptBasis = c.Text;
    c.ListeAnzeige = c.Liste.items;
    ListeUebernommen(c);
    ++c.ListeStand;
    c.ListeErsetzt = c.ListeStand;
    return true;
}

// Script thread, caller holds FormenSperre(): the lists of the tree. True when the window has
// a new list to show.
bool GleicheZeilenUnterSperre(TfsControl& c)
{
    bool neu = GleicheListeUnterSperre(c);
    for (const auto& k : c.Kinder)
        neu = GleicheZeilenUnterSperre(*k) || neu;
    return neu;
}

// A shown form follows the script's changes: the window layer is asked to refresh it, without
// waiting for the window thread. `nurNeueZeilen`: only when a memo has new lines to show.
void MeldeAenderung(const std::shared_ptr<TfsControl>& c, bool nurNeueZeilen = false)
{
    QCoreApplication* app = QCoreApplication::instance();
    std::shared_ptr<TfsControl> form;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        form = FormVon(c);
        const bool neu = GleicheZeilenUnterSperre(form ? *form : *c);
        if (!form || form->AnzeigeNummer == 0 || (nurNeueZeilen && !neu) || !app)
            return;
        // The refresh that waits shows this change as well: one at a time, however fast the
        // script changes the form.
        if (form->AktualisierungWartet)
            return;
        form->AktualisierungWartet = true;
    }
    std::weak_ptr<TfsControl> schwach = form;
    QMetaObject::invokeMethod(
        app,
        [schwach] {
            auto f = schwach.lock();
            if (!f)
                return;
            {
                std::lock_guard<std::mutex> sperre(FormenSperre());
                f->AktualisierungWartet = false;
            }
            if (IScriptAnzeige* a = ScriptAnzeige())
                a->Aktualisiere(f);
        },
        Qt::QueuedConnection);
}

// Script thread, before the script reads a list or what belongs to it: takes in what the user
// typed into a memo (merged with the script's changes) and resolves a combo box pick.
void NimmBenutzerStand(CallContext& c)
{
    ControlAus(c); // a handle on a control, or the script's error
    const std::shared_ptr<TfsControl> control =
        qobject_cast<TfsControlObjekt*>(c.instance())->Control;
    bool getippt = false;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        if (control->Art == TfsControlArt::Memo)
            getippt = control->Getippt != control->GetipptGesehen;
        else if (control->Art == TfsControlArt::ComboBox)
            LoeseWahlAuf(*control);
    }
    // The script's own changes go to the window after each event procedure and with each
    // change of the form, not on every read of a loop that fills the lines.
    if (getippt)
        GleicheZeilenAb(control);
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
    FormEigenschaft<bool>(*control, "Visible", "Boolean", &TfsControl::Visible, b);
    FormEigenschaft<bool>(*control, "Enabled", "Boolean", &TfsControl::Enabled, b);
    FormEigenschaft<bool>(*control, "Checked", "Boolean", &TfsControl::Checked, b);
    FormEigenschaft<bool>(*control, "Stretch", "Boolean", &TfsControl::Stretch, b);
    FormEigenschaft<QString>(*control, "Name", "String", &TfsControl::Name, b);
    FormEigenschaft<QString>(*control, "Caption", "String", &TfsControl::Caption, b);
    for (const char* e : kEreignisse)
        EreignisEigenschaft(*control, QLatin1String(e), b);
    for (const char* liste : {"Lines", "Items"})
        control->addProperty(
            QLatin1String(liste), QStringLiteral("TStrings"),
            [](CallContext& c) {
                NimmBenutzerStand(c);
                return c.borrowedObject(&ControlAus(c).Liste, QStringLiteral("TStringList"));
            },
            nullptr, b);
    // A memo's Text is its Lines as one text; a combo box's the item at ItemIndex (set, it
    // chooses that item, or none); other controls keep a text of their own.
    control->addProperty(
        QStringLiteral("Text"), QStringLiteral("String"),
        [](CallContext& c) {
            NimmBenutzerStand(c);
            TfsControl& control = ControlAus(c);
            if (control.Art == TfsControlArt::Memo)
                return Value::fromString(control.Liste.items.join(QStringLiteral("\r\n")));
            std::lock_guard<std::mutex> sperre(FormenSperre());
            if (control.Art == TfsControlArt::ComboBox) {
                const QStringList& items = control.Liste.items;
                const int i = control.ItemIndex;
                return Value::fromString(i >= 0 && i < items.size() ? items.at(i) : QString());
            }
            return Value::fromString(control.Text);
        },
        [](CallContext& c) {
            TfsControl& control = ControlAus(c);
            if (control.Art == TfsControlArt::Memo) {
                NimmBenutzerStand(c);
                control.Liste.setText(c.argString(0));
            } else {
                std::lock_guard<std::mutex> sperre(FormenSperre());
                if (control.Art == TfsControlArt::ComboBox) {
                    control.ItemIndex = control.Liste.indexOf(c.argString(0));
                    control.WahlOffen = false;
                    MerkeGewaehlt(control);
                } else {
                    control.Text = c.argString(0);
                }
            }
            MeldeAenderung(qobject_cast<TfsControlObjekt*>(c.instance())->Control);
            return Value();
        },
        b);
    // A combo box's ItemIndex is the item the user picked, as found in the script's list; an
    // index without an item chooses none.
    control->addProperty(
        QStringLiteral("ItemIndex"), QStringLiteral("Integer"),
        [](CallContext& c) {
            NimmBenutzerStand(c);
            std::lock_guard<std::mutex> sperre(FormenSperre());
            return Value::fromInt(ControlAus(c).ItemIndex);
        },
        [](CallContext& c) {
            {
                std::lock_guard<std::mutex> sperre(FormenSperre());
                TfsControl& control = ControlAus(c);
                const int i = c.argInt(0);
                control.ItemIndex =
                    control.Art == TfsControlArt::ComboBox && (i < 0 || i >= control.Liste.items.size())
                        ? -1
                        : i;
                control.WahlOffen = false;
                MerkeGewaehlt(control);
            }
            MeldeAenderung(qobject_cast<TfsControlObjekt*>(c.instance())->Control);
            return Value();
        },
        b);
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
                ++ControlAus(c).BildStand;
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

namespace {

// One change of one side against the base: base lines [Anfang, Ende) became Neu.
struct TZeilenAenderung
{
    qsizetype Anfang = 0;
    qsizetype Ende = 0;
    QStringList Neu;
    bool VomSkript = false;
};

// The changes that turn `basis` into `neu`, in order: the lines both keep are a longest common
// subsequence of the part that differs (one change for all of it when that part is very long).
std::vector<TZeilenAenderung> ZeilenAenderungen(const QStringList& basis, const QStringList& neu,
                                                bool vomSkript)
{
    qsizetype vorn = 0;
    while (vorn < basis.size() && vorn < neu.size() && basis.at(vorn) == neu.at(vorn))
        ++vorn;
    qsizetype hinten = 0;
    while (hinten < basis.size() - vorn && hinten < neu.size() - vorn &&
           basis.at(basis.size() - 1 - hinten) == neu.at(neu.size() - 1 - hinten))
        ++hinten;
    const qsizetype n = basis.size() - vorn - hinten;
    const qsizetype m = neu.size() - vorn - hinten;
    std::vector<TZeilenAenderung> ergebnis;
    if (n == 0 && m == 0)
        return ergebnis;
    constexpr qsizetype kMaxZellen = 4 * 1024 * 1024;
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMaxZellen) {
        ergebnis.push_back({vorn, vorn + n, neu.mid(vorn, m), vomSkript});
        return ergebnis;
    }
    // laenge[i][j]: common subsequence of basis[vorn+i..] and neu[vorn+j..].
    std::vector<int> laenge(size_t((n + 1) * (m + 1)), 0);
    auto l = [&](qsizetype i, qsizetype j) -> int& { return laenge[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            l(i, j) = basis.at(vorn + i) == neu.at(vorn + j) ? l(i + 1, j + 1) + 1
                                                             : std::max(l(i + 1, j), l(i, j + 1));
    qsizetype i = 0;
    qsizetype j = 0;
    TZeilenAenderung offen{-1, -1, {}, vomSkript};
    auto schliesse = [&] {
        if (offen.Anfang >= 0)
            ergebnis.push_back(std::exchange(offen, TZeilenAenderung{-1, -1, {}, vomSkript}));
    };
    while (i < n || j < m) {
        if (i < n && j < m && basis.at(vorn + i) == neu.at(vorn + j)) {
            schliesse();
            ++i;
            ++j;
            continue;
        }
        if (offen.Anfang < 0)
            offen.Anfang = offen.Ende = vorn + i;
        if (j < m && (i == n || l(i, j + 1) >= l(i + 1, j))) {
            offen.Neu << neu.at(vorn + j);
            ++j;
        } else {
            ++i;
            offen.Ende = vorn + i;
        }
    }
    schliesse();
    return ergebnis;
}

} // namespace

QStringList MischeZeilen(const QStringList& basis, const QStringList& skript,
                         const QStringList& getippt)
{
    if (getippt == basis || getippt == skript)
        return skript;
    if (skript == basis)
        return getippt;
    std::vector<TZeilenAenderung> alle = ZeilenAenderungen(basis, skript, true);
    for (TZeilenAenderung& a : ZeilenAenderungen(basis, getippt, false))
        alle.push_back(std::move(a));
    // By place; at one place an insertion before a change of lines, the script's first.
    std::stable_sort(alle.begin(), alle.end(),
                     [](const TZeilenAenderung& a, const TZeilenAenderung& b) {
                         if (a.Anfang != b.Anfang)
                             return a.Anfang < b.Anfang;
                         if (a.Ende != b.Ende)
                             return a.Ende < b.Ende;
                         return a.VomSkript && !b.VomSkript;
                     });
    QStringList ergebnis;
    qsizetype pos = 0; // base lines before it are done
    for (size_t k = 0; k < alle.size();) {
        // A group: changes that touch the same base lines (or insert at one place).
        const qsizetype anfang = alle[k].Anfang;
        qsizetype ende = alle[k].Ende;
        size_t bis = k + 1;
        while (bis < alle.size() &&
               (alle[bis].Anfang < ende ||
                (alle[bis].Anfang == ende && alle[bis].Ende == ende && anfang == ende))) {
            ende = std::max(ende, alle[bis].Ende);
            ++bis;
        }
        ergebnis << basis.mid(pos, anfang - pos);
        bool beide = false;
        for (size_t x = k + 1; x < bis; ++x)
            beide = beide || alle[x].VomSkript != alle[k].VomSkript;
        // One side alone: its changes. Both: the script's version of these lines, then what
        // the user typed there.
        qsizetype p = anfang;
        for (size_t x = k; x < bis; ++x) {
            if (beide && !alle[x].VomSkript)
                continue;
            ergebnis << basis.mid(p, alle[x].Anfang - p) << alle[x].Neu;
            p = alle[x].Ende;
        }
        ergebnis << basis.mid(p, ende - p);
        if (beide)
            for (size_t x = k; x < bis; ++x)
                if (!alle[x].VomSkript)
                    ergebnis << alle[x].Neu;
        pos = ende;
        k = bis;
    }
    ergebnis << basis.mid(pos);
    return ergebnis;
}

QStringList MemoZeilen(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}
