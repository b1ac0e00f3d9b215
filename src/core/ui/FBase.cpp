#include "core/ui/FBase.h"

#include "core/UFensterPlatz.h"
#include "core/UKonvertierung.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Icon n of the program's 24-pixel set, read from its resource (the same source the icon lists
// are filled from, so it is there before the lists are loaded); the style's standard icon while
// the resources are not registered.
QIcon KnopfSymbol(int index, QStyle::StandardPixmap ersatz, const QStyle* stil)
{
    const QString name = QStringLiteral(":/symbole/X%1_24X24").arg(index);
    return QFileInfo::exists(name) ? QIcon(name) : stil->standardIcon(ersatz);
}

} // namespace

TFrmBase::TFrmBase(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBase"));
    setWindowTitle(QStringLiteral("FrmBase"));
    resize(DesignGroesse());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Inhalt = new QWidget(this);
    Inhalt->setObjectName(QStringLiteral("Inhalt"));
    layout->addWidget(Inhalt, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(51);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(pal);
    layout->addWidget(Panel1);

    btnSave = new QPushButton(QStringLiteral("Speichern"), Panel1);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(16, 8, 105, 37);
    btnSave->setIcon(KnopfSymbol(50, QStyle::SP_DialogSaveButton, style()));
    btnSave->setIconSize(QSize(24, 24));
    btnSave->setDefault(true);

    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(144, 8, 105, 37);
    btnCancel->setIcon(KnopfSymbol(100, QStyle::SP_DialogCancelButton, style()));
    btnCancel->setIconSize(QSize(24, 24));
    btnCancel->setAutoDefault(false);

    cbaktiviert = new QCheckBox(QStringLiteral("cbaktiviert"), Panel1);
    cbaktiviert->setObjectName(QStringLiteral("cbaktiviert"));
    cbaktiviert->move(264, 16);

    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmBase::LadePosition(const QString& name)
{
    return ::LadePosition(this, name);
}

bool TFrmBase::SpeicherePosition()
{
    return SpeichereFensterPlatz(objectName(), FensterPlatz(this));
}

void TFrmBase::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrmBase::FormClose()
{
    // Stored once per showing: close() runs closeEvent and then done() through reject().
    if (!m_Gezeigt)
        return;
    m_Gezeigt = false;
    // A settings write error is not worth keeping the dialog open for; the old values stay.
    SpeicherePosition();
}

void TFrmBase::PasseKnopfLeisteAn()
{
    // A caption the descendant set ("Konvertierung Starten", "Übernehmen") or a skin's larger
    // font must not be cut: the buttons grow to their text and what follows them moves along.
    // A bar the descendant gave a layout of its own is laid out and kept wide enough by it.
    if (Panel1->layout())
        return;
    constexpr int Abstand = 23;
    int rechts = btnSave->x();
    for (QPushButton* knopf : {btnSave, btnCancel}) {
        if (knopf != btnSave && knopf->x() < rechts + Abstand)
            knopf->move(rechts + Abstand, knopf->y());
        knopf->resize(std::max(knopf->width(), knopf->sizeHint().width()), knopf->height());
        // A hidden "Speichern" keeps its room: a dialog may show it later (the disclaimer does
        // after its countdown), and then it must not lie over "Abbrechen".
        if (knopf == btnSave || !knopf->isHidden())
            rechts = knopf->geometry().right() + 1;
    }
    if (cbaktiviert->x() < rechts + 15)
        cbaktiviert->move(rechts + 15, cbaktiviert->y());
    cbaktiviert->adjustSize();
    if (!cbaktiviert->isHidden())
        rechts = cbaktiviert->geometry().right() + 1;
    // The bar's controls lie at fixed places: it is never narrower than its last one and the
    // left margin again, so a window dragged small keeps them whole in sight.
    Panel1->setMinimumWidth(rechts + btnSave->x());
}

void TFrmBase::setVisible(bool visible)
{
    // Placed while still hidden: the window manager takes the place from the window's first
    // mapping, and QDialog centres a window that was not moved before it is shown. A dialog
    // only hidden since it was shown (not closed, so nothing stored since) stays where it was:
    // hidden, it is placed where it is for its next showing, as the window manager takes it in
    // anew (it would find the client's corner, a title bar lower, and until it has placed the
    // window its place would be the one given before the user dragged it).
    if (visible && !isVisible() && !m_Gezeigt) {
        m_Gezeigt = true;
        LadePosition(objectName());
    }
    if (!visible && isVisible() && m_Gezeigt) {
        const QRect platz = FensterPlatz(this);
        QDialog::setVisible(false);
        PlatziereFenster(this, platz);
        return;
    }
    QDialog::setVisible(visible);
}

void TFrmBase::showEvent(QShowEvent* event)
{
    // Restoring from minimised is a spontaneous show and keeps the place the user gave it.
    if (!event->spontaneous())
        PasseKnopfLeisteAn();
    QDialog::showEvent(event);
}

void TFrmBase::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TFrmBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (btnCancel->isVisibleTo(this) && btnCancel->isEnabled())
            btnCancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
