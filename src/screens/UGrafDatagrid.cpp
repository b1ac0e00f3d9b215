/*
 * Turns the newest lap of one slot into a table row. Spalten sets up the model's columns from the
 * grid's entries and belongs before the first FillColumns, because it clears the rows. FillColumns
 * compares the lap count with AnzahlGezeigt, formats the lap through ZellText and appends the
 * cells to the model, which announces the change to attached views.
 */
#include "screens/UGrafDatagrid.h"

#include "core/UKonvertierung.h"
#include "devices/URoundData.h"

#include <QSize>

// ---- TGrafDatagridModell --------------------------------------------------------------------

int TGrafDatagridModell::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_Zeilen.size());
}

int TGrafDatagridModell::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_Captions.size());
}

QVariant TGrafDatagridModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= int(m_Zeilen.size()))
        return {};
    const QStringList& zeile = m_Zeilen[size_t(index.row())];
    // A row keeps the cells it was added with, so it can be shorter than the header; the cells it
    // lacks come back empty.
    return index.column() < zeile.size() ? QVariant(zeile[index.column()]) : QVariant();
}

QVariant TGrafDatagridModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_Captions.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_Captions[section];
    if (role == Qt::SizeHintRole)
        return QSize(Breite(section), 0);
    return {};
}

int TGrafDatagridModell::Breite(int spalte) const
{
    return spalte >= 0 && spalte < int(m_Breiten.size()) ? m_Breiten[size_t(spalte)] : 0;
}

void TGrafDatagridModell::SetzeSpalten(const QStringList& captions, const std::vector<int>& breiten)
{
    // Captions, widths and rows change inside one reset, so a view does not see old rows under new
    // columns.
    beginResetModel();
    m_Captions = captions;
    m_Breiten = breiten;
    m_Zeilen.clear();
    endResetModel();
}

void TGrafDatagridModell::NeueZeile(const QStringList& zellen)
{
    const int n = int(m_Zeilen.size());
    // Qt wants the position before the insertion: with 3 rows present, the new one is announced as
    // 3 to 3.
    beginInsertRows(QModelIndex(), n, n);
    m_Zeilen.push_back(zellen);
    endInsertRows();
}

void TGrafDatagridModell::Leeren()
{
    beginResetModel();
    m_Zeilen.clear();
    endResetModel();
}

// ---- TGrafDatagrid --------------------------------------------------------------------------

TGrafDatagrid::TGrafDatagrid(const TRbDatagrid& grid)
    : Grid(grid), m_Modell(std::make_unique<TGrafDatagridModell>())
{
}

TGrafDatagrid::~TGrafDatagrid() = default;

QString TGrafDatagrid::Caption() const
{
    return Grid.Eintraege.empty() ? QString() : Grid.Eintraege.front().Caption;
}

void TGrafDatagrid::Spalten()
{
    QStringList captions;
    std::vector<int> breiten;
    // Entry 0 describes the frame, so model column 0 is entry 1. FillColumns starts at 1 as well,
    // which keeps cells and captions aligned.
    for (size_t i = 1; i < Grid.Eintraege.size(); ++i) {
        captions << Grid.Eintraege[i].Caption;
        breiten.push_back(Grid.Eintraege[i].Breite);
    }
    m_Modell->SetzeSpalten(captions, breiten);
}

bool TGrafDatagrid::FillColumns(const TRoundDataHelper& runden)
{
    const int n = runden.AnzahlRunden(Grid.Nr);
    return FillColumns(n, n > 0 ? runden.GetRunde(Grid.Nr, n - 1) : nullptr);
}

bool TGrafDatagrid::FillColumns(int anzahlRunden, const TRoundData* neuesteRunde)
{
    // A changed count adds a single row, whether it rose or fell: going from 3 to 5 lists just the
    // newest lap. A count of 0 or a null lap returns before AnzahlGezeigt is touched, so a later
    // call can still add the row.
    if (anzahlRunden == 0 || anzahlRunden == AnzahlGezeigt || !neuesteRunde)
        return false;
    AnzahlGezeigt = anzahlRunden;
    QStringList zellen;
    for (size_t i = 1; i < Grid.Eintraege.size(); ++i)
        zellen << ZellText(Grid.Eintraege[i], *neuesteRunde);
    m_Modell->NeueZeile(zellen);
    return true;
}

namespace {

// A floating-point value as text with the decimal comma and no needless digits.
QString ZahlText(double wert)
{
    // Fifteen significant digits hide the rounding error of binary fractions, so 0.1 + 0.2 gives
    // "0,3". QString::number writes a point whatever the locale, so the replacement below finds
    // it.
    QString s = QString::number(wert, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Returns 1 for a station outside 1 to `bis`, which keeps the array indexes in ZellText within
// that range: 6 stays 6 with a limit of 8 but becomes 1 with a limit of 4.
int Station(int mst, int bis)
{
    return mst >= 1 && mst <= bis ? mst : 1;
}

} // namespace

QString TGrafDatagrid::ZellText(const TRbDatagridEintrag& spalte, const TRoundData& r)
{
    const QString& v = spalte.Variable;
    if (v == QLatin1String("runde"))
        return QString::number(r.Runde);
    if (v == QLatin1String("rundenzeit"))
        return MsZuSekText(r.Rundenzeit);
    if (v == QLatin1String("rundenrekord"))
        return MsZuSekText(r.PersRundenrekord);
    if (v == QLatin1String("schnellsterunde"))
        return MsZuSekText(r.SchnellsteRunde);
    if (v == QLatin1String("fahrzeit"))
        return MsZuSekText(r.GesamtZeit);
    if (v == QLatin1String("tankZeit"))
        return MsZuSekText(r.AktTankZeit);
    if (v == QLatin1String("diffletzterunde"))
        return MsZuSekText(r.DiffLetzteRunde);
    if (v == QLatin1String("diffschnellsterunde"))
        return MsZuSekText(r.DiffSchnellsteRunde);
    if (v == QLatin1String("durchschnrundenzeit"))
        return MsZuSekText(r.DurchschnittRundenzeit);
    if (v == QLatin1String("diffdurchschnrundenzeit"))
        return MsZuSekText(r.DiffDurchschnitt);
    if (v == QLatin1String("tankinhalt"))
        return QString::number(r.TankProzent);
    if (v == QLatin1String("position"))
        return QString::number(r.Position);
    if (v == QLatin1String("durchv"))
        return ZahlText(r.DurchGeschw);
    if (v == QLatin1String("topspeed"))
        return ZahlText(r.TopSpeed[Station(spalte.Mst, 4)].Geschw);
    if (v == QLatin1String("zwischenzeit"))
        return MsZuSekText(r.Zwischenzeit[Station(spalte.Mst, 8)]);
    if (v == QLatin1String("sektorzeit"))
        return MsZuSekText(r.Sektorzeit[Station(spalte.Mst, 8)]);
    // An unknown name, or one in different case, shows up in the cell itself, and the row keeps
    // its number of cells.
    return QStringLiteral("variable unsupported");
}
