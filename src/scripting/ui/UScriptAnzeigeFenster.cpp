#include "scripting/ui/UScriptAnzeigeFenster.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/UDateiUtils.h"
#include "core/ui/MeldungsBoxen.h"
#include "core/ui/UDruckDatei.h"
#include "core/ui/UFensterOrt.h"
#include "scripting/UfsFormEreignisse.h"
#include "scripting/UfsFormen.h"
#include "scripting/ui/UScriptFormDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <optional>

namespace {

TScriptAnzeigeFenster* g_ScriptFenster = nullptr;

// The list widget's properties: the model's ListeStand it shows, and how many lines of the
// model's list that are (a memo's empty text is no line or one empty line).
constexpr const char* kListeStand = "lwListeStand";
constexpr const char* kListeZeilen = "lwListeZeilen";

// True when the widget shows an older list than the model's (or none yet).
bool ListeVeraltet(const QWidget* w, const TfsControl& c)
{
    const QVariant gezeigt = w->property(kListeStand);
    return !gezeigt.isValid() || gezeigt.toInt() != c.ListeStand;
}
// The form's property: the frame corner last given to it.
constexpr const char* kFormEcke = "lwFormEcke";

// Widgets of controls without a size keep their natural size.
void SetzeControlRahmen(QWidget* w, const TfsControl& c)
{
    if (c.Width > 0 && c.Height > 0)
        w->setGeometry(c.Left, c.Top, c.Width, c.Height);
    else {
        w->adjustSize();
        w->move(c.Left, c.Top);
    }
}

// The model's lines into a memo that shows an older list. Lines the script only added at the
// end since are added to the widget (a long memo filled line by line is not written whole at
// every line); otherwise the widget gets the whole text. Caller holds FormenSperre().
void ZeigeMemoZeilen(QPlainTextEdit* memo, TfsControl& c)
{
    const QVariant stand = memo->property(kListeStand);
    const bool gezeigt = stand.isValid();
    const int zeilen = memo->property(kListeZeilen).toInt();
    memo->setProperty(kListeStand, c.ListeStand);
    c.ListeGezeigt = c.ListeStand;
    if (gezeigt && c.Getippt == c.GetipptGesehen && stand.toInt() >= c.ListeErsetzt &&
        zeilen <= c.ListeAnzeige.size()) {
        if (zeilen == c.ListeAnzeige.size())
            return;
        const QString neu = (zeilen > 0 ? QStringLiteral("\n") : QString()) +
                            c.ListeAnzeige.mid(zeilen).join(QLatin1Char('\n'));
        // As setPlainText does: what the script writes is not the user's to undo.
        QTextDocument* dokument = memo->document();
        const bool rueckgaengig = dokument->isUndoRedoEnabled();
        dokument->setUndoRedoEnabled(false);
        QTextCursor ende(dokument);
        ende.movePosition(QTextCursor::End);
        ende.insertText(neu);
        dokument->setUndoRedoEnabled(rueckgaengig);
        memo->moveCursor(QTextCursor::End);
        c.Text += neu;
        memo->setProperty(kListeZeilen, int(c.ListeAnzeige.size()));
        return;
    }
    QStringList liste = c.ListeAnzeige;
    if (gezeigt && c.Getippt != c.GetipptGesehen) {
        // The user typed after the script took the text it merged: that typing is merged in
        // too, and the script takes the result like any typing.
        liste = MischeZeilen(MemoZeilen(c.GetipptBasis), c.ListeAnzeige,
                             MemoZeilen(memo->toPlainText()));
        ++c.Getippt;
    }
    const QString text = liste.join(QLatin1Char('\n'));
    if (memo->toPlainText() != text) {
        memo->setPlainText(text);
        memo->moveCursor(QTextCursor::End);
    }
    memo->setProperty(kListeZeilen, int(liste.size()));
    c.Text = text;
}

// A combo box's items become `neu`, changed in place: the items before and after the changed
// part stay as they are, so an open drop-down list keeps its highlighted item; one that was
// taken away and is in the new items again is highlighted there.
void ZeigeEintraege(QComboBox* box, const QStringList& neu)
{
    QAbstractItemView* liste = box->view();
    const QModelIndex markiert = liste ? liste->currentIndex() : QModelIndex();
    const QString markierterText = markiert.isValid() ? markiert.data().toString() : QString();
    const int alt = box->count();
    const int anzahl = int(neu.size());
    int vorn = 0;
    while (vorn < alt && vorn < anzahl && box->itemText(vorn) == neu.at(vorn))
        ++vorn;
    int hinten = 0;
    while (hinten < alt - vorn && hinten < anzahl - vorn &&
           box->itemText(alt - 1 - hinten) == neu.at(anzahl - 1 - hinten))
        ++hinten;
    for (int i = alt - hinten - 1; i >= vorn; --i)
        box->removeItem(i);
    box->insertItems(vorn, neu.mid(vorn, anzahl - vorn - hinten));
    if (!markiert.isValid() || !liste)
        return;
    const QModelIndex jetzt = liste->currentIndex();
    if (jetzt.isValid() && jetzt.data().toString() == markierterText)
        return;
    const int wieder = int(neu.indexOf(markierterText));
    if (wieder >= 0)
        liste->setCurrentIndex(box->model()->index(wieder, box->modelColumn()));
}

// The model's values into the widget. Caller holds FormenSperre().
void SetzeControlWerte(QWidget* w, TfsControl& c)
{
    const QSignalBlocker still(w);
    switch (c.Art) {
    case TfsControlArt::Form: {
        w->setWindowTitle(c.Caption);
        const QSize groesse(c.Width > 0 ? c.Width : w->width(),
                            c.Height > 0 ? c.Height : w->height());
        // Left and Top are the frame's corner. A shown form moves only when the script gave it
        // a new place, not back from where the user dragged it at every change of a value.
        const QPoint ecke(c.Left, c.Top);
        const QVariant vorher = w->property(kFormEcke);
        const bool neu = !vorher.isValid() || vorher.toPoint() != ecke;
        if ((c.Left > 0 || c.Top > 0) && (!w->isVisible() || neu))
            PlatziereFenster(w, QRect(ecke, groesse));
        else
            w->resize(groesse);
        w->setProperty(kFormEcke, ecke);
        return;
    }
    case TfsControlArt::Label:
        static_cast<QLabel*>(w)->setText(c.Caption);
        break;
    case TfsControlArt::Button:
        static_cast<QPushButton*>(w)->setText(c.Caption);
        break;
    case TfsControlArt::Edit:
        if (static_cast<QLineEdit*>(w)->text() != c.Text)
            static_cast<QLineEdit*>(w)->setText(c.Text);
        break;
    case TfsControlArt::Memo:
        // Only lines the script has handed over since this widget last showed them; otherwise
        // the widget keeps what the user typed.
        if (ListeVeraltet(w, c))
            ZeigeMemoZeilen(static_cast<QPlainTextEdit*>(w), c);
        break;
    case TfsControlArt::CheckBox:
        static_cast<QCheckBox*>(w)->setText(c.Caption);
        static_cast<QCheckBox*>(w)->setChecked(c.Checked);
        break;
    case TfsControlArt::ComboBox: {
        // The window's copy of the items; the script's own list is never read here.
        auto* box = static_cast<QComboBox*>(w);
        if (ListeVeraltet(box, c)) {
            ZeigeEintraege(box, c.ListeAnzeige);
            box->setProperty(kListeStand, c.ListeStand);
        }
        if (box->currentIndex() != c.IndexAnzeige)
            box->setCurrentIndex(c.IndexAnzeige);
        break;
    }
    case TfsControlArt::Panel:
        break;
    case TfsControlArt::Image:
        // The picture itself is read by ZeigeBild, outside the lock.
        static_cast<QLabel*>(w)->setScaledContents(c.Stretch);
        break;
    case TfsControlArt::Timer: {
        // A timer has no face: an invisible holder of a QTimer.
        if (auto* uhr = w->findChild<QTimer*>()) {
            uhr->setInterval(qMax(1, c.Interval));
            if (c.Enabled && c.Interval > 0) {
                if (!uhr->isActive())
                    uhr->start();
            } else {
                uhr->stop();
            }
        }
        w->setVisible(false);
        return;
    }
    }
    w->setVisible(c.Visible);
    w->setEnabled(c.Enabled);
    SetzeControlRahmen(w, c);
}

// The image widget's property: the load and size of the picture it shows (BildAuftrag).
constexpr const char* kBildStand = "lwBildStand";

// A picture an image widget is to show: the file, the size it is read within and the load of
// the script's it comes from.
struct TBildAuftrag
{
    QString Datei;
    QSize Grenze;
    QString Stand;
};

// Caller holds FormenSperre(). The picture the image control's widget is to show; none while it
// shows that one already (a change of another value reads no file).
std::optional<TBildAuftrag> BildAuftrag(const QWidget* w, const TfsControl& c)
{
    // A stretched picture is read at the control's size; one shown as it is at its own.
    const QSize grenze =
        c.Stretch && c.Width > 0 && c.Height > 0 ? QSize(c.Width, c.Height) : QSize();
    const QString stand =
        QStringLiteral("%1 %2x%3").arg(c.BildStand).arg(grenze.width()).arg(grenze.height());
    if (w->property(kBildStand).toString() == stand)
        return std::nullopt;
    return TBildAuftrag{c.BildDatei, grenze, stand};
}

// Window thread, not under FormenSperre(): a picture file may take long to read (a slow
// drive, a large file), and the script threads and the other forms go on meanwhile. A load the
// script makes in the meantime asks for another refresh, which reads that one.
void ZeigeBild(QLabel* bild, const TBildAuftrag& auftrag)
{
    bild->setPixmap(auftrag.Datei.isEmpty()
                        ? QPixmap()
                        : QPixmap::fromImage(LeseBildDatei(auftrag.Datei, auftrag.Grenze)));
    bild->setProperty(kBildStand, auftrag.Stand);
}

QWidget* NeuesControlWidget(TfsControlArt art, QWidget* eltern)
{
    switch (art) {
    case TfsControlArt::Label:
    case TfsControlArt::Image: {
        auto* label = new QLabel(eltern);
        label->setTextFormat(Qt::PlainText); // a script's caption is text, as it was on Windows
        return label;
    }
    case TfsControlArt::Button:
        return new QPushButton(eltern);
    case TfsControlArt::Edit:
        return new QLineEdit(eltern);
    case TfsControlArt::Memo:
        return new QPlainTextEdit(eltern);
    case TfsControlArt::CheckBox:
        return new QCheckBox(eltern);
    case TfsControlArt::ComboBox:
        return new QComboBox(eltern);
    case TfsControlArt::Panel: {
        auto* f = new QFrame(eltern);
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Raised);
        return f;
    }
    case TfsControlArt::Timer: {
        auto* halter = new QWidget(eltern);
        new QTimer(halter);
        return halter;
    }
    case TfsControlArt::Form:
        break;
    }
    return nullptr;
}

} // namespace

TScriptAnzeigeFenster::~TScriptAnzeigeFenster()
{
    std::vector<int> offen;
    for (const auto& [n, w] : m_Meldungen)
        offen.push_back(n);
    for (const auto& [n, f] : m_Formen)
        offen.push_back(n);
    for (int n : offen)
        Schliesse(n);
    for (auto& [n, f] : m_Formen)
        delete f.Dialog.data();
}

int TScriptAnzeigeFenster::OeffneMeldung(const TMeldung& meldung, std::function<void(int)> fertig)
{
    std::unique_ptr<QMessageBox> box = TMeldungsBoxen::ErzeugeBox(meldung);
    QMessageBox* b = box.release();
    b->setAttribute(Qt::WA_DeleteOnClose);
    const int nummer = m_Naechste++;
    const int knoepfe = meldung.Knoepfe;
    m_Meldungen[nummer] = b;
    m_MeldungFertig[nummer] = std::move(fertig);
    QObject::connect(b, &QMessageBox::finished, b, [this, b, nummer, knoepfe](int) {
        Ende(nummer, TMeldungsBoxen::Ergebnis(*b, knoepfe));
    });
    b->show();
    return nummer;
}

void TScriptAnzeigeFenster::Ende(int nummer, int ergebnis)
{
    auto m = m_MeldungFertig.find(nummer);
    if (m != m_MeldungFertig.end()) {
        auto fertig = std::move(m->second);
        m_MeldungFertig.erase(m);
        m_Meldungen.erase(nummer);
        if (fertig)
            fertig(ergebnis);
        return;
    }
    auto f = m_Formen.find(nummer);
    if (f == m_Formen.end())
        return;
    BeantworteWartende(f->second, ergebnis);
}

void TScriptAnzeigeFenster::BeantworteWartende(TFormFenster& f, int ergebnis)
{
    std::vector<std::function<void(int)>> wartende;
    wartende.swap(f.Fertig);
    for (const auto& fertig : wartende)
        if (fertig)
            fertig(ergebnis);
}

void TScriptAnzeigeFenster::Baue(TFormFenster& f, const std::shared_ptr<TfsControl>& c,
                                 QWidget* eltern)
{
    QPointer<QWidget>& w = f.Widgets[c.get()];
    if (!w) {
        w = c->Art == TfsControlArt::Form ? eltern : NeuesControlWidget(c->Art, eltern);
        if (!w)
            return;
        std::weak_ptr<TfsControl> schwach = c;
        // What the user changes goes into the model at once; the handler reads it from there.
        // The events follow (UfsFormEreignisse.h); the window thread never waits for them.
        const TfsControlArt art = c->Art;
        BeobachteControlWidget(w, schwach,
                               art == TfsControlArt::Form || art == TfsControlArt::Label ||
                                   art == TfsControlArt::Panel || art == TfsControlArt::Image);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QObject::connect(edit, &QLineEdit::textChanged, edit, [schwach](const QString& t) {
                if (auto m = schwach.lock()) {
                    std::lock_guard<std::mutex> sperre(FormenSperre());
                    m->Text = t;
                }
                PosteControlEreignis(schwach, "ONCHANGE");
            });
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [schwach, memo] {
                if (auto m = schwach.lock()) {
                    std::lock_guard<std::mutex> sperre(FormenSperre());
                    // The first typing the script has not taken yet starts from the text
                    // both agreed on.
                    if (m->Getippt == m->GetipptGesehen)
                        m->GetipptBasis = m->Text;
                    m->Text = memo->toPlainText();
                    ++m->Getippt; // the script thread takes it into the lines
                }
                PosteControlEreignis(schwach, "ONCHANGE");
            });
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QObject::connect(box, &QCheckBox::toggled, box, [schwach](bool an) {
                if (auto m = schwach.lock()) {
                    std::lock_guard<std::mutex> sperre(FormenSperre());
                    m->Checked = an;
                }
            });
            QObject::connect(box, &QCheckBox::clicked, box,
                             [schwach] { PosteControlEreignis(schwach, "ONCLICK"); });
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                             [schwach, combo](int i) {
                                 if (auto m = schwach.lock()) {
                                     std::lock_guard<std::mutex> sperre(FormenSperre());
                                     m->IndexAnzeige = i;
                                     m->WahlOffen = true; // the script resolves it
                                     m->WahlIndex = i;
                                     m->WahlText = combo->currentText();
                                 }
                                 PosteControlEreignis(schwach, "ONCHANGE");
                             });
        } else if (auto* knopf = qobject_cast<QPushButton*>(w)) {
            const int nummer = f.Nummer;
            QObject::connect(knopf, &QPushButton::clicked, knopf, [this, schwach, nummer] {
                // OnClick first, then the button's modal result closes the form.
                PosteControlEreignis(schwach, "ONCLICK");
                int ergebnis = 0;
                if (auto m = schwach.lock()) {
                    std::lock_guard<std::mutex> sperre(FormenSperre());
                    ergebnis = m->ModalResult;
                }
                auto it = m_Formen.find(nummer);
                if (ergebnis != 0 && it != m_Formen.end() && it->second.Dialog)
                    it->second.Dialog->done(ergebnis);
            });
        } else if (art == TfsControlArt::Timer) {
            if (auto* uhr = w->findChild<QTimer*>())
                QObject::connect(uhr, &QTimer::timeout, uhr,
                                 [schwach] { PosteControlEreignis(schwach, "ONTIMER"); });
        }
    }
    std::vector<std::shared_ptr<TfsControl>> kinder;
    std::optional<TBildAuftrag> bild;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        SetzeControlWerte(w, *c);
        kinder = c->Kinder;
        if (c->Art == TfsControlArt::Image)
            bild = BildAuftrag(w, *c);
    }
    if (bild)
        ZeigeBild(static_cast<QLabel*>(w.data()), *bild);
    for (const auto& k : kinder)
        Baue(f, k, w);
}

int TScriptAnzeigeFenster::ZeigeForm(const std::shared_ptr<TfsControl>& form, bool modal,
                                     std::function<void(int)> fertig)
{
    int nummer = 0;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        nummer = form->AnzeigeNummer;
    }
    if (nummer == 0 || !m_Formen.count(nummer)) {
        nummer = m_Naechste++;
        TFormFenster& f = m_Formen[nummer];
        f.Form = form;
        f.Nummer = nummer;
        auto* dialog = new TScriptFormDialog;
        dialog->Halten = [this, nummer](int r) {
            auto it = m_Formen.find(nummer);
            return it != m_Formen.end() &&
                   HalteSchliessenZurueck(it->second.Form, nummer, r > 0 ? r : int(mrCancel));
        };
        // Shown again, the form opens where it was closed: its Left and Top follow the user.
        dialog->PlatzBeimSchliessen = [this, nummer](const QRect& platz) {
            auto it = m_Formen.find(nummer);
            if (it == m_Formen.end())
                return;
            std::lock_guard<std::mutex> sperre(FormenSperre());
            it->second.Form->Left = platz.left();
            it->second.Form->Top = platz.top();
        };
        f.Dialog = dialog;
        f.Dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(f.Dialog, &QDialog::finished, f.Dialog, [this, nummer](int r) {
            auto it = m_Formen.find(nummer);
            int ergebnis = r > 0 ? r : int(mrCancel);
            if (it != m_Formen.end()) {
                std::lock_guard<std::mutex> sperre(FormenSperre());
                it->second.Form->ModalResult = ergebnis;
                it->second.Form->ModalOffen = false;
                it->second.Form->SchliessAnfrage = false;
            }
            Ende(nummer, ergebnis);
        });
        std::lock_guard<std::mutex> sperre(FormenSperre());
        form->AnzeigeNummer = nummer;
    }
    TFormFenster& f = m_Formen[nummer];
    if (fertig)
        f.Fertig.push_back(std::move(fertig));
    Baue(f, form, f.Dialog);
    if (f.Dialog->isVisible() && f.Dialog->windowModality() == Qt::ApplicationModal) {
        // Shown modally already (one of its own procedures shows it again): it only comes to
        // the front and stays modal; its one close answers every wait for it.
        f.Dialog->raise();
        return nummer;
    }
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        form->ModalOffen = modal;
        form->SchliessAnfrage = false;
        if (modal)
            form->ModalResult = 0;
    }
    if (modal) {
        f.Dialog->setWindowModality(Qt::ApplicationModal);
        f.Dialog->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    } else {
        f.Dialog->setWindowModality(Qt::NonModal);
        f.Dialog->setAttribute(Qt::WA_ShowWithoutActivating);
        f.Dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    f.Dialog->show();
    f.Dialog->raise();
    PosteControlEreignis(form, "ONSHOW");
    return nummer;
}

void TScriptAnzeigeFenster::Schliesse(int nummer)
{
    auto m = m_Meldungen.find(nummer);
    if (m != m_Meldungen.end()) {
        QPointer<QWidget> box = m->second;
        Ende(nummer, mrCancel);
        if (box)
            box->close();
        return;
    }
    auto f = m_Formen.find(nummer);
    if (f != m_Formen.end() && f->second.Dialog)
        static_cast<TScriptFormDialog*>(f->second.Dialog.data())->BeendeMit(QDialog::Rejected);
}

void TScriptAnzeigeFenster::BeendeForm(int nummer, int ergebnis)
{
    auto f = m_Formen.find(nummer);
    if (f != m_Formen.end() && f->second.Dialog)
        static_cast<TScriptFormDialog*>(f->second.Dialog.data())->BeendeMit(ergebnis);
}

void TScriptAnzeigeFenster::Aktualisiere(const std::shared_ptr<TfsControl>& form)
{
    int nummer = 0;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        nummer = form->AnzeigeNummer;
    }
    auto it = m_Formen.find(nummer);
    if (it != m_Formen.end() && it->second.Dialog)
        Baue(it->second, form, it->second.Dialog);
}

void TScriptAnzeigeFenster::GibFormFrei(const std::shared_ptr<TfsControl>& form)
{
    int nummer = 0;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        nummer = form->AnzeigeNummer;
        form->AnzeigeNummer = 0;
    }
    auto it = m_Formen.find(nummer);
    if (it == m_Formen.end())
        return;
    QPointer<QDialog> dialog = it->second.Dialog;
    TFormFenster frei = std::move(it->second);
    m_Formen.erase(it);
    BeantworteWartende(frei, mrCancel);
    delete dialog.data();
}

void TScriptAnzeigeFenster::GibLaufzeitFormenFrei()
{
    std::vector<std::shared_ptr<TfsControl>> frei;
    {
        std::lock_guard<std::mutex> sperre(FormenSperre());
        for (const auto& [n, f] : m_Formen)
            if (f.Form && f.Form->AusLaufzeit)
                frei.push_back(f.Form);
    }
    for (const auto& form : frei)
        GibFormFrei(form);
}

QWidget* TScriptAnzeigeFenster::Fenster(int nummer) const
{
    auto m = m_Meldungen.find(nummer);
    if (m != m_Meldungen.end())
        return m->second;
    auto f = m_Formen.find(nummer);
    return f != m_Formen.end() ? f->second.Dialog.data() : nullptr;
}

int TScriptAnzeigeFenster::Wartende(int nummer) const
{
    auto f = m_Formen.find(nummer);
    return f != m_Formen.end() ? int(f->second.Fertig.size()) : 0;
}

QWidget* TScriptAnzeigeFenster::WidgetVon(const TfsControl* control) const
{
    for (const auto& [n, f] : m_Formen) {
        auto w = f.Widgets.find(control);
        if (w != f.Widgets.end())
            return w->second;
    }
    return nullptr;
}

bool TScriptAnzeigeFenster::HatDrucker()
{
    return !PdfDatei.isEmpty() || !QPrinterInfo::availablePrinterNames().isEmpty();
}

void TScriptAnzeigeFenster::Drucke(bool mitDialog,
                                   const std::function<bool(QPagedPaintDevice&)>& zeichne)
{
    if (!PdfDatei.isEmpty()) {
        // The file is replaced only by a PDF written whole (a full disk keeps the old one).
        QSaveFile datei(PdfDatei);
        if (!datei.open(QIODevice::WriteOnly)) {
            ZeigeFehler(QStringLiteral("Die PDF-Datei %1 wurde nicht geschrieben: %2")
                            .arg(PdfDatei, datei.errorString()));
            return;
        }
        {
            QPdfWriter pdf(&datei);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setResolution(300);
            zeichne(pdf);
        }
        if (datei.pos() == 0)
            return; // nothing printed: the copy is dropped, an old file stays
        // A job that ended early keeps what it printed, as on paper.
        QString grund;
        if (!SchliesseSicher(datei, &grund))
            ZeigeFehler(QStringLiteral("Die PDF-Datei %1 wurde nicht geschrieben: %2. Eine "
                                       "vorhandene Datei dieses Namens bleibt unverändert.")
                            .arg(PdfDatei, grund));
        return;
    }
    QPrinter drucker(QPrinter::HighResolution);
    if (mitDialog) {
        QPrintDialog dialog(&drucker);
        dialog.setMinMax(1, 50);
        drucker.setFromTo(1, 1);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    DruckeSicherMitMeldung(drucker, [&zeichne](QPrinter& d) { return zeichne(d); });
}

void InstalliereScriptAnzeigeFenster()
{
    if (!g_ScriptFenster)
        g_ScriptFenster = new TScriptAnzeigeFenster;
    InstalliereScriptAnzeige(g_ScriptFenster);
}

void EntferneScriptAnzeigeFenster()
{
    if (ScriptAnzeige() == g_ScriptFenster)
        InstalliereScriptAnzeige(nullptr);
    delete g_ScriptFenster;
    g_ScriptFenster = nullptr;
}
