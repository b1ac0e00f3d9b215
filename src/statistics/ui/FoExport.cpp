#include "statistics/ui/FoExport.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

TFormExport* FormExport = nullptr;

namespace {

QString CsvFeld(const QString& text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString TextFeld(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.remove(QLatin1Char('\r'));
    return t;
}

// A proposal that is one file name whatever the title holds.
QString DateinameAusTitel(const QString& titel)
{
    QString name;
    for (const QChar c : titel)
        name += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
                    ? c
                    : QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("Export") : name;
}

} // namespace

TFormExport::TFormExport(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("Export"));
    resize(460, 420);

    lblTitel = new QLabel(Inhalt);
    QFont f = lblTitel->font();
    f.setBold(true);
    lblTitel->setFont(f);
    lbSpalten = new QListWidget(Inhalt);
    rbText = new QRadioButton(QStringLiteral("Textdatei (Tabulator getrennt)"), Inhalt);
    rbCSV = new QRadioButton(QStringLiteral("CSV-Datei (Semikolon getrennt)"), Inhalt);
    rbDrucken = new QRadioButton(QStringLiteral("Drucken"), Inhalt);
    rbCSV->setChecked(true);
    edDatei = new QLineEdit(Inhalt);
    auto* btnDatei = new QToolButton(Inhalt);
    btnDatei->setText(QStringLiteral("..."));

    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(lblTitel);
    layout->addWidget(new QLabel(QStringLiteral("Spalten"), Inhalt));
    layout->addWidget(lbSpalten, 1);
    layout->addWidget(rbText);
    layout->addWidget(rbCSV);
    layout->addWidget(rbDrucken);
    auto* dateiZeile = new QHBoxLayout;
    dateiZeile->addWidget(new QLabel(QStringLiteral("Datei"), Inhalt));
    dateiZeile->addWidget(edDatei, 1);
    dateiZeile->addWidget(btnDatei);
    layout->addLayout(dateiZeile);

    btnSave->setText(QStringLiteral("Export"));
    btnCancel->setText(QStringLiteral("Schließen"));
    cbaktiviert->hide();
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormExport::ExportKlick);
    connect(btnDatei, &QToolButton::clicked, this, &TFormExport::WaehleDatei);
    for (QRadioButton* rb : {rbText, rbCSV, rbDrucken})
        connect(rb, &QRadioButton::toggled, this, &TFormExport::FormatGewechselt);
}

void TFormExport::Prepare(const QString& titel, QAbstractItemView* liste)
{
    m_Titel = titel;
    m_Liste = liste;
    lblTitel->setText(titel);
    setWindowTitle(QStringLiteral("Export ") + titel);
    lbSpalten->clear();
    if (const QAbstractItemModel* m = liste ? liste->model() : nullptr) {
        for (int s = 0; s < m->columnCount(); ++s) {
            auto* item = new QListWidgetItem(m->headerData(s, Qt::Horizontal).toString().trimmed());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            item->setData(Qt::UserRole, s);
            lbSpalten->addItem(item);
        }
    }
    rbCSV->setChecked(true);
    const QString ordner = GlobalData ? GlobalData->DatenPfad : QString();
    edDatei->setText(ordner + DateinameAusTitel(titel) + QStringLiteral(".csv"));
}

void TFormExport::BringToTop()
{
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    raise();
}

QList<int> TFormExport::GewaehlteSpalten() const
{
    QList<int> spalten;
    for (int i = 0; i < lbSpalten->count(); ++i)
        if (lbSpalten->item(i)->checkState() == Qt::Checked)
            spalten << lbSpalten->item(i)->data(Qt::UserRole).toInt();
    return spalten;
}

TFormExport::TFormat TFormExport::Format() const
{
    if (rbText->isChecked())
        return fmText;
    if (rbDrucken->isChecked())
        return fmDrucken;
    return fmCSV;
}

QStringList TFormExport::ErzeugeZeilen(TFormat format) const
{
    QStringList zeilen;
    const QAbstractItemModel* m = m_Liste ? m_Liste->model() : nullptr;
    if (!m)
        return zeilen;
    const QList<int> spalten = GewaehlteSpalten();
    const QString trenner = format == fmCSV ? QStringLiteral(";") : QStringLiteral("\t");
    auto feld = [format](const QString& t) { return format == fmCSV ? CsvFeld(t) : TextFeld(t); };
    QStringList kopf;
    for (int s : spalten)
        kopf << feld(m->headerData(s, Qt::Horizontal).toString().trimmed());
    zeilen << kopf.join(trenner);
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList felder;
        for (int s : spalten)
            felder << feld(m->index(r, s).data(Qt::DisplayRole).toString());
        zeilen << felder.join(trenner);
    }
    return zeilen;
}

bool TFormExport::Exportiere(TFormat format, const QString& datei, QString* fehler) const
{
    if (!m_Liste || !m_Liste->model()) {
        if (fehler)
            *fehler = QStringLiteral("Keine Liste zum Exportieren vorhanden");
        return false;
    }
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (fehler)
            *fehler = QStringLiteral("Datei: %1 konnte nicht geschrieben werden").arg(datei);
        return false;
    }
    f.write(ErzeugeZeilen(format).join(QLatin1Char('\n')).toUtf8());
    f.write("\n");
    if (!f.commit()) {
        if (fehler)
            *fehler = QStringLiteral("Datei: %1 konnte nicht geschrieben werden").arg(datei);
        return false;
    }
    return true;
}

void TFormExport::ExportKlick()
{
    if (Format() == fmDrucken) {
        Drucke();
        return;
    }
    QString fehler;
    if (!Exportiere(Format(), edDatei->text(), &fehler))
        ZeigeFehler(fehler);
    else
        ZeigeInfo(QStringLiteral("Export nach %1 abgeschlossen").arg(edDatei->text()));
}

void TFormExport::WaehleDatei()
{
    const bool csv = Format() == fmCSV;
    const QString datei = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export"), edDatei->text(),
        csv ? QStringLiteral("CSV-Datei (*.csv)") : QStringLiteral("Textdatei (*.txt)"));
    if (!datei.isEmpty())
        edDatei->setText(datei);
}

void TFormExport::FormatGewechselt()
{
    const TFormat format = Format();
    edDatei->setEnabled(format != fmDrucken);
    QFileInfo info(edDatei->text());
    if (format == fmDrucken || info.fileName().isEmpty())
        return;
    const QString endung = format == fmCSV ? QStringLiteral(".csv") : QStringLiteral(".txt");
    edDatei->setText(info.path() + QLatin1Char('/') + info.completeBaseName() + endung);
}

void TFormExport::Drucke() const
{
    const QAbstractItemModel* m = m_Liste ? m_Liste->model() : nullptr;
    if (!m)
        return;
    QString html = QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" "
                                  "cellpadding=\"3\"><tr>")
                       .arg(m_Titel.toHtmlEscaped());
    const QList<int> spalten = GewaehlteSpalten();
    for (int s : spalten)
        html += QStringLiteral("<th>%1</th>")
                    .arg(m->headerData(s, Qt::Horizontal).toString().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int r = 0; r < m->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int s : spalten)
            html += QStringLiteral("<td>%1</td>")
                        .arg(m->index(r, s).data(Qt::DisplayRole).toString().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QPrinter drucker;
    QPrintDialog dialog(&drucker, const_cast<TFormExport*>(this));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument dokument;
    dokument.setHtml(html);
    dokument.print(&drucker);
}
