/*
 * Finds style sheets by skin name, applies one to the whole application and lets the user pick one
 * from a list. Loading the settings, choosing a skin and switching skins on or off all change the
 * members first and then go through Anwenden, which asks StyleSheet for the text and hands it to
 * Qt. Built-in sheets are read directly, while those from the skin folder pass a size limit and a
 * picture check. The skin name and the on/off switch are not stored by their setters: the main
 * window writes the switch on the click and has the name saved when it closes.
 */
#include "core/ui/FMainSkins.h"

#include "core/UBilderStil.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"

#include <QApplication>
#include <QCollator>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Used for the built-in sheets only, hence no size limit. A file that cannot be opened gives an
// empty string, which callers treat as no skin.
QString LeseText(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A skin from the skin folder: a file larger than any style sheet is not read, and the pictures
// it names go through the picture gate before Qt reads them.
QString LeseFremdenSkin(const QString& datei)
{
    QByteArray bytes;
    // An empty reason means the file was read; otherwise the reason is logged and the skin counts
    // as having no rules.
    if (const QString grund = LeseDateiBegrenztGrund(datei, GroessteStilBytes, bytes);
        !grund.isEmpty()) {
        LogSystem(QStringLiteral("Skin %1 wird nicht verwendet: %2").arg(datei, grund));
        return {};
    }
    QStringList meldungen;
    // Messages about pictures do not reject the skin: they are logged and the returned sheet is
    // still used.
    const QString stil = BegrenzeStilBilder(QString::fromUtf8(bytes), &meldungen);
    for (const QString& m : meldungen)
        LogSystem(QStringLiteral("Skin %1: %2").arg(datei, m));
    return stil;
}

void SortiereNamen(QStringList& namen)
{
    // The collator follows the default locale, which FormCreate sets to German before the skins
    // are loaded.
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(namen.begin(), namen.end(),
              [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
}

} // namespace

TSkinVerwaltung::TSkinVerwaltung(const QString& skinOrdner) : m_SkinOrdner(skinOrdner)
{
    InitialisiereRessourcen();
}

QStringList TSkinVerwaltung::InterneSkins()
{
    // Static, so it can run before any instance exists and cannot rely on the constructor's call.
    InitialisiereRessourcen();
    QStringList namen;
    const QFileInfoList dateien = QDir(QStringLiteral(":/skins")).entryInfoList(QDir::Files);
    for (const QFileInfo& d : dateien)
        if (d.suffix() == QLatin1String("qss"))
            namen << d.completeBaseName();
    SortiereNamen(namen);
    return namen;
}

QStringList TSkinVerwaltung::ExterneSkins() const
{
    QStringList namen;
    const QFileInfoList dateien = QDir(m_SkinOrdner).entryInfoList(QDir::Files);
    for (const QFileInfo& d : dateien)
        if (d.suffix().compare(QLatin1String("qss"), Qt::CaseInsensitive) == 0)
            namen << d.completeBaseName();
    SortiereNamen(namen);
    return namen;
}

QString TSkinVerwaltung::StyleSheet(const QString& name) const
{
    if (name.isEmpty())
        return {};
    if (InterneSkins().contains(name))
        return LeseText(QStringLiteral(":/skins/") + name + QStringLiteral(".qss"));
    // The folder is searched instead of building a path from the name. This also finds "Neon.QSS",
    // and a name containing path parts matches nothing. The name itself must match in letter case.
    const QFileInfoList dateien = QDir(m_SkinOrdner).entryInfoList(QDir::Files);
    for (const QFileInfo& d : dateien)
        if (d.completeBaseName() == name &&
            d.suffix().compare(QLatin1String("qss"), Qt::CaseInsensitive) == 0)
            return LeseFremdenSkin(d.absoluteFilePath());
    return {};
}

void TSkinVerwaltung::LadeEinstellungen()
{
    m_SkinName = RegLeseString(RegKeyEinstellungen, QStringLiteral("SkinName"));
    if (m_SkinName.isEmpty())
        m_SkinName = QString::fromLatin1(StandardSkin);
    // Any value other than "1" leaves the animation off.
    m_Animiert =
        RegLeseString(RegKeyEinstellungen, QStringLiteral("Animated")) == QLatin1String("1");
    // Preset to false so that skins are on when there is no RegHelper to ask.
    bool aus = false;
    if (RegHelper)
        RegHelper->ReadBool(RegKeyEinstellungen, QStringLiteral("mnSKinsOn"), aus);
    m_Aktiv = !aus;
    if (GlobalData)
        GlobalData->SkinsAktiv = m_Aktiv;
    // Has to come last, since it uses both the name and the switch read above.
    Anwenden();
}

void TSkinVerwaltung::SetzeSkin(const QString& name)
{
    m_SkinName = name;
    Anwenden();
}

void TSkinVerwaltung::SetzeAktiv(bool aktiv)
{
    // m_SkinName stays untouched, so switching on again brings back the same skin.
    m_Aktiv = aktiv;
    if (GlobalData)
        GlobalData->SkinsAktiv = aktiv;
    Anwenden();
}

void TSkinVerwaltung::SetzeAnimiert(bool animiert)
{
    // No Anwenden here: the flag does not affect the style sheet, only FadeDauer (250 or 0).
    m_Animiert = animiert;
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("Animated"),
                      animiert ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSkinVerwaltung::SpeichereSkinName() const
{
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("SkinName"), m_SkinName);
}

void TSkinVerwaltung::Anwenden()
{
    // An empty sheet is passed on too, as that is what removes the previous skin. Without a
    // QApplication only m_Angewandt changes.
    m_Angewandt = m_Aktiv ? StyleSheet(m_SkinName) : QString();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(m_Angewandt);
}

TSkinAuswahl::TSkinAuswahl(const TSkinVerwaltung& skins, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Skin Auswahl"));
    Liste = new QListWidget(this);
    for (const QString& name : TSkinVerwaltung::InterneSkins())
        Liste->addItem(name);
    for (const QString& name : skins.ExterneSkins())
        Liste->addItem(name);
    // A current skin that is in neither list leaves the dialog without a preselection.
    const auto treffer = Liste->findItems(skins.SkinName(), Qt::MatchExactly);
    if (!treffer.isEmpty())
        Liste->setCurrentItem(treffer.first());
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Liste);
    layout->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The double click has already made its item the current one, so Auswahl() returns it.
    connect(Liste, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString TSkinAuswahl::Auswahl() const
{
    // There may be no current item, for example in an empty list; the empty name then makes
    // SkinAuswahlClick change nothing.
    const QListWidgetItem* item = Liste->currentItem();
    return item ? item->text() : QString();
}
