/*
 * Shows a tree read from an XML help file and serves two purposes chosen by m_Modus. In document
 * mode a double click opens the PDF named by the item; in variable mode a click shows the item's
 * help text and remembers its name, which Uebernahme turns into the result. The tree is rebuilt on
 * each regular show, which also adjusts the buttons to the mode.
 */
#include "core/ui/FoHilfe.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/FoPdfAnsicht.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <pugixml.hpp>

namespace {
// Item data slot for the help text, filled while the tree is built and read in Klick.
constexpr int RolleHilfeText = Qt::UserRole;

// Adds the child elements recursively in document order. A null eltern places them at the top
// level, so the element passed in first gets no row itself. Comments and text nodes are skipped.
void FuegeKnotenHinzu(const pugi::xml_node& element, QTreeWidgetItem* eltern, QTreeWidget* baum)
{
    for (const pugi::xml_node& kind : element.children()) {
        if (kind.type() != pugi::node_element)
            continue;
        auto* item = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(baum);
        item->setText(0, QString::fromUtf8(kind.attribute("text").as_string()));
        const int bild = kind.attribute("imageIndex").as_int(-1);
        // The file's image numbers are mapped to program symbols: 2 becomes symbol 6 and 1 becomes
        // 12, while others, such as 0 or 3, are used as they are. A missing attribute gives -1 and
        // no icon.
        if (bild >= 0)
            item->setIcon(0, Symbol(bild == 2 ? 6 : bild == 1 ? 12 : bild, 16));
        if (bild == 2) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        // The role is set only when the attribute exists, even if it is empty, so Klick can tell
        // an item with help text from one without by the validity of the data.
        if (bild == 1 && kind.attribute("helpText"))
            item->setData(0, RolleHilfeText,
                          QString::fromUtf8(kind.attribute("helpText").as_string()));
        FuegeKnotenHinzu(kind, item, baum);
    }
}

} // namespace

TFormHilfe::TFormHilfe(TModus modus, QWidget* owner) : TFrmBase(owner), m_Modus(modus)
{
    setObjectName(QStringLiteral("FormHilfe"));
    setWindowTitle(QStringLiteral("Dokumente zu Lapwerk-ZT"));
    setWindowFlags((windowFlags() & ~Qt::WindowMinimizeButtonHint) | Qt::WindowMaximizeButtonHint);

    tv = new QTreeWidget(Inhalt);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    sMemo1 = new QPlainTextEdit(Inhalt);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    sMemo1->setReadOnly(true);
    sMemo1->setMaximumHeight(120);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tv, 1);
    layout->addWidget(sMemo1);

    lblHinweis = new QLabel(QStringLiteral("Anzeigen der Dokumente mit einem Doppelklick"), Panel1);
    lblHinweis->move(264, 18);
    lblHinweis->adjustSize();
    cbaktiviert->hide();
    btnSave->setText(QStringLiteral("Schließen"));
    btnCancel->hide();

    // Drops the button's existing connections to this dialog, so that a click goes through
    // Uebernahme and no earlier handler closes the window before the result is set.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormHilfe::Uebernahme);
    connect(tv, &QTreeWidget::itemDoubleClicked, this, &TFormHilfe::DoppelKlick);
    connect(tv, &QTreeWidget::itemClicked, this, &TFormHilfe::Klick);
}

// The file name is appended directly, so ProgrammPfad has to end with a path separator.
QString TFormHilfe::HilfeDatei() const
{
    const QString programm = GlobalData ? GlobalData->ProgrammPfad : QString();
    return programm + (m_Modus == ModusDokumente ? QStringLiteral("LapwerkHilfe.xml")
                                                 : QStringLiteral("LapwerkVariablenHilfe.xml"));
}

// Clears first, so a missing or unreadable file leaves an empty tree without a message, and a
// repeated show does not double the entries.
void TFormHilfe::LadeBaum()
{
    tv->clear();
    const QString datei = HilfeDatei();
    if (!QFileInfo::exists(datei))
        return;
    pugi::xml_document doc;
    if (!doc.load_file(datei.toLocal8Bit().constData()))
        return;
    // Starts at the root element, whose children become the top rows.
    FuegeKnotenHinzu(doc.document_element(), nullptr, tv);
    if (m_Modus == ModusDokumente)
        tv->expandAll();
}

// Sets up the window for the mode on each show made by the program; show events from the window
// system, such as a restore, leave tree and choice alone.
void TFormHilfe::showEvent(QShowEvent* e)
{
    TFrmBase::showEvent(e);
    if (e->spontaneous())
        return;
    // Each show begins as not accepted, so closing after an earlier acceptance clears the result
    // again.
    m_Uebernommen = false;
    btnSave->setIcon(Symbol(24, 24));
    // Sized in the font the skin gives it, right of the (possibly widened) button.
    lblHinweis->adjustSize();
    lblHinweis->move(btnSave->geometry().right() + 24,
                     (Panel1->height() - lblHinweis->height()) / 2);
    if (m_Modus == ModusDokumente) {
        sMemo1->hide();
    } else {
        lblHinweis->hide();
        setWindowTitle(QStringLiteral("Lapwerk Variable auswählen"));
        sMemo1->clear();
        sMemo1->show();
        btnCancel->show();
        btnSave->setText(QStringLiteral("Übernahme"));
        btnSave->setIcon(Symbol(50, 24));
        // Follows the caption, icon and visibility changes, as the button row has to fit the new
        // state.
        PasseKnopfLeisteAn();
    }
    LadeBaum();
}

void TFormHilfe::closeEvent(QCloseEvent* e)
{
    // The window's close box cancels a choice like "Abbrechen".
    if (!m_Uebernommen)
        m_Ergebnis.clear();
    TFrmBase::closeEvent(e);
}

// Items whose text does not end in ".PDF", in upper or lower case, are ignored, so a double click
// on a heading does nothing.
void TFormHilfe::DoppelKlick(QTreeWidgetItem* item)
{
    if (m_Modus != ModusDokumente || !item)
        return;
    const QString text = item->text(0);
    if (!text.endsWith(QLatin1String(".PDF"), Qt::CaseInsensitive))
        return;
    // The help file names a document inside "Doku"; a name that could leave the folder is
    // not opened.
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) ||
        text.contains(QLatin1String(".."))) {
        ZeigeFehler(QStringLiteral("Ungültiger Dokumentname: ") + text);
        return;
    }
    const QString programm = GlobalData ? GlobalData->ProgrammPfad : QString();
    const QString datei = programm + QStringLiteral("Doku/") + text;
    if (QFileInfo::exists(datei))
        TFormPdfAnsicht::Zeige(datei, this); // says itself when the file cannot be shown
    else
        ZeigeFehler(QStringLiteral("Datei: ") + datei + QStringLiteral(" nicht gefunden"));
}

// Looks only among the direct children and returns null when no viewer is there.
TFormPdfAnsicht* TFormHilfe::Ansicht() const
{
    return findChild<TFormPdfAnsicht*>(QString(), Qt::FindDirectChildrenOnly);
}

void TFormHilfe::Klick(QTreeWidgetItem* item)
{
    if (m_Modus != ModusVariablen || !item)
        return;
    const QVariant text = item->data(0, RolleHilfeText);
    if (text.isValid()) {
        sMemo1->setPlainText(text.toString());
        m_Gewaehlt = item->text(0);
    } else {
        sMemo1->clear();
    }
}

void TFormHilfe::Uebernahme()
{
    m_Ergebnis = m_Gewaehlt;
    // Set before accept(), so that a close event following it keeps m_Ergebnis.
    m_Uebernommen = true;
    accept();
}
