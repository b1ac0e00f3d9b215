/*
 * Shows one add-on package as a check box with, while it is checked, a row for each of its
 * variables and possibly a quick start button. SetzeHaken takes the mark from the session,
 * Umschalten loads the package and rebuilds the rows, and SpeichereEingabe writes mark and values
 * back. Rows and variables are tied by the XML index kept as a property on each input. The frame
 * sets its own height, and Anpassen fits the rows to the width whenever that changes.
 */
#include "scripting/ui/FrAddOnVarEingabe.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ui/FoXMLEditor.h"
#include "core/ui/LapwerkEdit.h"
#include "devices/UScriptEventRing.h"
#include "screens/ULwScreen.h"
#include "screens/ui/Fo2Monitor.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/UPaketDatei.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "scripting/ui/UScriptTestMonitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Dynamic property holding the variable's XML index; Tag() reads it back when the values are
// stored.
constexpr const char* VarEingabeTagName = "lwTag";
constexpr const char* VarEingabeArtName = "lwArt"; // "TEXT" for caption lines
constexpr int VarEingabeLinks = 32;

QString VarEingabeInfoDatei(const QString& datei)
{
    // A missing or unreadable file gives an empty text without a message, since a package need not
    // have one.
    TPaketText info;
    if (!QFileInfo::exists(datei) || !LesePaketText(datei, info, nullptr))
        return {};
    QString text = info.Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList zeilen = text.split(QLatin1Char('\n'));
    // A final line break leaves an empty last piece, which would become an extra blank line.
    // "a\nb" and "a\r\nb\r\n" both come out as "a\r\nb\r\n".
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    QString ergebnis;
    for (const QString& z : zeilen)
        ergebnis += z + QStringLiteral("\r\n");
    return ergebnis;
}

} // namespace

TFrameAddOnVarEingabe::TFrameAddOnVarEingabe(QWidget* owner, const QString& gruppe,
                                             const QString& paket)
    : QWidget(owner), Gruppe(gruppe), Paket(paket)
{
    Ordner = TAddOnRBSManager::AddOnOrdner() + QLatin1Char('/') + gruppe + QLatin1Char('/') + paket;
    AddOnName = gruppe + QLatin1Char('.') + paket;
    sCheckBox = new QCheckBox(AddOnName, this);
    sCheckBox->setObjectName(QStringLiteral("sCheckBox"));
    sCheckBox->move(8, 6);
    sCheckBox->adjustSize();
    sCheckBox->installEventFilter(this);
    SetzeHoehe(KopfHoehe);
    connect(sCheckBox, &QCheckBox::toggled, this, &TFrameAddOnVarEingabe::Umschalten);
    PopupMenu = new QMenu(this);
    ZeigeHilfe1 = PopupMenu->addAction(QStringLiteral("Zeige Hilfe zu diesem AddOn"), this,
                                       &TFrameAddOnVarEingabe::ZeigeHilfe);
    // Comes last because it uses the folder, the add-on name and the check box's final size, next
    // to which the notice is placed.
    LadeInfo();
}

int TFrameAddOnVarEingabe::Tag(const QWidget* eingabe)
{
    // 0 stands for no widget as well as for a widget without the property.
    return eingabe ? eingabe->property(VarEingabeTagName).toInt() : 0;
}

void TFrameAddOnVarEingabe::SetzeHoehe(int hoehe)
{
    // Equal minimum and maximum stop the column's layout from stretching or squeezing the frame.
    // The resize makes height() correct at once, which Anpassen relies on before the layout has
    // run.
    setMinimumHeight(hoehe);
    setMaximumHeight(hoehe);
    resize(width(), hoehe);
}

void TFrameAddOnVarEingabe::LadeInfo()
{
    if (AddOnRBSManager) {
        if (const TAddOnItem* item = AddOnRBSManager->FindeItem(AddOnName)) {
            // The texts come from the package: they must not turn into mark-up.
            sCheckBox->setToolTip(
                QStringLiteral("Entwickler: ") + item->Entwickler.toHtmlEscaped() +
                QStringLiteral("<br>Version   : ") + item->Version.toHtmlEscaped() +
                QStringLiteral("<br>ab Lapwerk-Version Build: ") + item->Build.toHtmlEscaped() +
                QStringLiteral("<br><br><br>mehr Hilfe -> rechte Maustaste<br><br>"));
            if (!item->Hinweis.isEmpty()) {
                lblHinweis = new QLabel(item->Hinweis, this);
                // Plain text for the same reason as the escaping above: a label would otherwise
                // detect mark-up by itself.
                lblHinweis->setTextFormat(Qt::PlainText);
                lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
                lblHinweis->setStyleSheet(QStringLiteral("color: #b00000;"));
                lblHinweis->adjustSize();
                lblHinweis->move(sCheckBox->geometry().right() + 12,
                                 sCheckBox->geometry().center().y() - lblHinweis->height() / 2);
            }
        }
    }
    InfoText = VarEingabeInfoDatei(Ordner + QStringLiteral("/Info.txt"));
}

void TFrameAddOnVarEingabe::SetzeHaken()
{
    const bool aktiv = GlobalData && GlobalData->Session.OptionenRennen.AktiveAddOns.contains(
                                         AddOnName, Qt::CaseInsensitive);
    // setChecked sends toggled only when the state changes. With the mark already right,
    // Umschalten is called directly, so the rows are rebuilt once in either case.
    if (sCheckBox->isChecked() == aktiv)
        Umschalten();
    else
        sCheckBox->setChecked(aktiv); // runs Umschalten
}

// Rebuilds the part below the check box from scratch. The inputs are deleted without being read,
// so values not stored through SpeichereEingabe before are gone.
void TFrameAddOnVarEingabe::Umschalten()
{
    if (EingabeBox) {
        SetzeHoehe(KopfHoehe);
        delete EingabeBox;
        EingabeBox = nullptr;
        sSchnellstart = nullptr;
    }
    // The list points at inputs that were deleted with the box, so it must be emptied before
    // anything walks it again.
    Eingaben.clear();
    if (sCheckBox->isChecked()) {
        // The package is loaded before BaueEingaben looks up its item and variables.
        TAddOnRBSManager::LoadConfigPackage(Ordner, AddOnName);
        BaueEingaben();
    }
}

void TFrameAddOnVarEingabe::BaueEingaben()
{
    const TAddOnItem* item = AddOnRBSManager ? AddOnRBSManager->FindeItem(AddOnName) : nullptr;
    const bool schnellstart = item && item->Schnellstart == QStringLiteral("JA");
    const std::vector<const TfsAddOnOneVar*> zeilen =
        fsAddOnEingabeVariablen ? fsAddOnEingabeVariablen->Zeilen(AddOnName)
                                : std::vector<const TfsAddOnOneVar*>();
    // Without variables the frame keeps its head height and gets neither a box nor a start button,
    // even if the item asks for one.
    if (zeilen.empty())
        return;
    EingabeBox = new QScrollArea(this);
    EingabeBox->setObjectName(QStringLiteral("ScrollBoxFrAddOnVarEingabe") + objectName());
    EingabeBox->setFrameShape(QFrame::NoFrame);
    auto* innen = new QWidget;
    innen->setObjectName(QStringLiteral("Zeilen"));
    int r = 0;
    // r is the position on screen, i the XML index: variables 1, 2 and 5 sit in rows 0, 1 and 2
    // but keep 1, 2 and 5 as their tags.
    for (const TfsAddOnOneVar* v : zeilen) { // a missing number leaves no gap
        const int i = v->XMLIndex.toInt();
        const QString nr = objectName() + QString::number(i);
        const QString typ = v->Datatyp.toUpper();
        // Caption lines carry the type property instead of a tag and stay out of Eingaben, so they
        // are widened by Anpassen and ignored when storing.
        if (typ == QStringLiteral("TEXT")) {
            auto* zeile = new QLabel(v->Beschreibung, innen);
            zeile->setTextFormat(Qt::PlainText);
            zeile->setObjectName(QStringLiteral("sPanelAddOnVarEingabe") + nr);
            zeile->setProperty(VarEingabeArtName, typ);
            zeile->setFrameShape(QFrame::StyledPanel);
            zeile->setGeometry(VarEingabeLinks, r * ZeilenHoehe, 100,
                               zeile->font().pointSize() + 8);
        } else {
            auto* label = new QLabel(v->Beschreibung, innen);
            label->setTextFormat(Qt::PlainText);
            label->setObjectName(QStringLiteral("sLabelAddOnVarEingabe") + nr);
            label->move(VarEingabeLinks, r * ZeilenHoehe);
            label->adjustSize();
            QWidget* eingabe = nullptr;
            if (typ == QStringLiteral("COMBO")) {
                auto* liste = new QComboBox(innen);
                // Set holds the choices separated by "|", while Wert holds the position of the
                // chosen one, counted from 0.
                const QStringList eintraege = v->Set.split(QLatin1Char('|'));
                liste->addItems(eintraege);
                int breite = 80;
                const QFontMetrics fm(liste->font());
                // Wide enough for the longest entry plus 40 pixels, but at least 80: a text 70
                // pixels wide gives 110.
                for (const QString& e : eintraege)
                    breite = qMax(breite, fm.horizontalAdvance(e) + 40);
                liste->resize(breite, liste->sizeHint().height());
                bool zahl = false;
                const int wahl = v->Wert.trimmed().toInt(&zahl);
                // With two entries, "1" selects the second; an empty value, "x", "-1" or "5" falls
                // back to the first.
                liste->setCurrentIndex(zahl && wahl >= 0 && wahl < liste->count() ? wahl : 0);
                eingabe = liste;
            } else {
                auto* edit = new TLkEdit(innen);
                edit->setMaxLength(255);
                edit->SetzeMinValue(QStringLiteral("-25000"));
                edit->SetzeMaxValue(QStringLiteral("25000"));
                edit->setText(v->Wert);
                edit->resize(150, edit->sizeHint().height());
                eingabe = edit;
            }
            // Only the row matters here; Anpassen sets the horizontal position once the box's
            // width is known.
            eingabe->move(eingabe->x(), r * ZeilenHoehe);
            eingabe->setObjectName(QStringLiteral("sEditAddOnVarEingabe") + nr);
            eingabe->setProperty(VarEingabeTagName, i);
            Eingaben << eingabe;
        }
        ++r;
    }
    innen->resize(width(), r * ZeilenHoehe + 4);
    EingabeBox->setWidget(innen);
    // The box starts at 40 and the rows take r * ZeilenHoehe. Anpassen works back from this 45, so
    // the two must be changed together.
    int hoehe = r * ZeilenHoehe + 45;
    if (schnellstart) {
        sSchnellstart = new QPushButton(QStringLiteral("Starte AddOn"), this);
        sSchnellstart->setObjectName(QStringLiteral("sSchnellstart"));
        // The 40 and 10 in the top edge are subtracted again in Anpassen to recover the height of
        // the rows.
        sSchnellstart->setGeometry(VarEingabeLinks, 40 + r * ZeilenHoehe + 10, 110,
                                   sSchnellstart->sizeHint().height());
        connect(sSchnellstart, &QPushButton::clicked, this, &TFrameAddOnVarEingabe::Schnellstart);
        // The button begins 50 below the rows' height and the frame ends 65 plus the button's
        // height below it, which leaves 15 pixels free underneath.
        hoehe += sSchnellstart->height() + 20;
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly; the same goes for the box below.
        sSchnellstart->show();
    }
    SetzeHoehe(hoehe);
    EingabeBox->show();
    // Called directly because a hidden frame gets its resize event only later, and an unchanged
    // size sends none.
    Anpassen();
}

void TFrameAddOnVarEingabe::Anpassen()
{
    if (!EingabeBox)
        return;
    // Both ways give r * ZeilenHoehe. With three rows of 20, the button sits at 110 and 110 - 10 -
    // 40 is 60; without it the height is 105 and 105 - 45 is 60. The 4 added below matches the
    // inner widget's height.
    const int zeilen = sSchnellstart ? sSchnellstart->y() - 10 - 40 : height() - 45;
    EingabeBox->setGeometry(0, 40, width(), qMax(0, zeilen + 4));
    QWidget* innen = EingabeBox->widget();
    if (!innen)
        return;
    // The viewport, not the box, is measured, so a vertical scroll bar does not cover the inputs.
    const int boxBreite = EingabeBox->viewport()->width();
    innen->resize(boxBreite, innen->height());
    // In a viewport 500 wide, caption lines become 420 wide and inputs start at 300, forming a
    // column on the right. The labels beside the inputs match neither case and stay where they
    // are.
    for (QWidget* w : innen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->property(VarEingabeArtName).toString() == QStringLiteral("TEXT"))
            w->resize(boxBreite > 80 ? boxBreite - 80 : width(), w->height());
        else if (Eingaben.contains(w))
            w->move(boxBreite - 200, w->y());
    }
}

void TFrameAddOnVarEingabe::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Anpassen();
}

void TFrameAddOnVarEingabe::SpeichereEingabe()
{
    if (GlobalData) {
        // A reference into the session, so the changes below take effect there directly. Adding
        // only when absent avoids duplicates, and removal catches every spelling of the name.
        QStringList& aktiv = GlobalData->Session.OptionenRennen.AktiveAddOns;
        const bool drin = aktiv.contains(AddOnName, Qt::CaseInsensitive);
        if (sCheckBox->isChecked() && !drin)
            aktiv << AddOnName;
        else if (!sCheckBox->isChecked())
            aktiv.removeIf([this](const QString& a) {
                return a.compare(AddOnName, Qt::CaseInsensitive) == 0;
            });
    }
    if (!fsAddOnEingabeVariablen)
        return;
    // Empty while the box is unchecked, so an add-on that is switched off keeps the variable
    // values it had.
    for (QWidget* w : Eingaben) {
        TfsAddOnOneVar* v = fsAddOnEingabeVariablen->Find(AddOnName, QString::number(Tag(w)));
        if (!v)
            continue;
        // Stores the position, not the text, as BaueEingaben expects it: choosing the second of
        // "aus|ein" writes "1".
        if (auto* liste = qobject_cast<QComboBox*>(w))
            v->Wert = QString::number(liste->currentIndex());
        else if (auto* edit = qobject_cast<TLkEdit*>(w))
            v->Wert = edit->text();
    }
}

bool TFrameAddOnVarEingabe::eventFilter(QObject* objekt, QEvent* event)
{
    // Handled on the press and swallowed, so the right button does not reach the check box.
    if (objekt == sCheckBox && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ZeigeHilfe();
        return true;
    }
    // The right click on the check box has shown the help: no pop-up menu after it.
    if (objekt == sCheckBox && event->type() == QEvent::ContextMenu)
        return true;
    return QWidget::eventFilter(objekt, event);
}

// Reached by right clicks on the frame outside the check box; popup() returns at once and the
// chosen action opens the help.
void TFrameAddOnVarEingabe::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu->popup(event->globalPos());
}

void TFrameAddOnVarEingabe::ZeigeHilfe()
{
    // Shows the text read when the frame was built; a later change of Info.txt appears only in a
    // new frame.
    TFormXMLEditor viewer(this, InfoText);
    viewer.setWindowTitle(AddOnName);
    viewer.NurLesen();
    viewer.exec();
}

void TFrameAddOnVarEingabe::Schnellstart()
{
    MeldungsDialog(AddOnName, maOhneSymbol, mkOK);
    // Stored before the start, so the session list and the variables hold what the page shows when
    // the run begins.
    SpeichereEingabe();
    TFormMonitor* fenster =
        ZeigeScriptTestMonitor(QStringLiteral("Lapwerk/Schnellstart/ohneInhalt"), true, AddOnName);
    // The runtime stops a run still going first (a second quick start ends the first one),
    // and ends by itself once the first handler has finished.
    if (EventThreadManager)
        EventThreadManager->Starte(AddOnName);
    // The start empties the screen list: the test window's screen is entered afterwards.
    if (fenster)
        MonitorScreens[0] = fenster->Screen();
    // Sent last, after the run has been started and the test window's screen entered.
    AddScriptEvent(seStartRealTime, 0, 0, 0);
}
