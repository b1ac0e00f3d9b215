/*
 * Lets the user edit when an audio item is active, building the window from tables that share one
 * index from 0 to 8 for the kind of condition. The constructor copies the item's flags and values
 * into radios and spin boxes; Speichern copies them back through the same tables. Until then the
 * item is not written. The window holds the item by reference, so the item must outlive it.
 */
#include "sound/ui/FoAudioManagerVonBis.h"

#include "sound/UAudioEventItems.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The kind flags of the item in the order of TFormAudioManagerVonBis::rbArt.
std::array<bool*, 9> AudioArtFelder(TAudioItem& i)
{
    // The pointers lead into the item itself, so writing through them changes it. Their order must
    // match kAudioArtWerte, kAudioZeilen and kArtNamen; a swap in one of them would store a choice
    // under another kind.
    return {&i.rbRundenVonStart, &i.rbRundenVorZiel, &i.rbRundenZwischen,
            &i.rbZeitVonStart,   &i.rbZeitVorZiel,   &i.rbZeitZwischen,
            &i.rbProzVonStart,   &i.rbProzVorZiel,   &i.rbProzZwischen};
}

// The values beside each radio: first value, second value (0 = none).
constexpr std::array<std::array<int, 2>, 9> kAudioArtWerte = {
    {{1, 0}, {2, 0}, {3, 4}, {5, 0}, {6, 0}, {7, 8}, {9, 0}, {10, 0}, {11, 12}}};

// Texts of one group: per radio the text before the first value, between the values and after.
struct TAudioZeilenText
{
    const char* Radio;
    // Shown only in rows with a second value, so it is empty in the others.
    const char* Mitte;
    const char* Ende;
};

constexpr std::array<TAudioZeilenText, 9> kAudioZeilen = {{
    {"Vom Start bis zur", "", "Runde"},
    {"ab", "", "Runden vor Ende"},
    {"", "Runden nach Start bis ", "Runden vor Ende"},
    {"Vom Start bis zur ", "", "Sek."},
    {"ab", "", "Sekunden vor Ende"},
    {"", "Sek. nach Start bis", "Sek. vor Ende"},
    {"Vom Start bis", "", "%"},
    {"ab", "", "% vor dem Ende"},
    {"", "% nach Start bis", "% vor Ende"},
}};

} // namespace

TFormAudioManagerVonBis::TFormAudioManagerVonBis(QWidget* parent, TAudioItem& item)
    : TFrmBase(parent), m_Item(item)
{
    setObjectName(QStringLiteral("FormAudioManagerVonBis"));
    setWindowTitle(QStringLiteral("Bedingung für Aktivierung"));
    cbaktiviert->hide();

    static const char* const kArtNamen[9] = {
        "rbRundenVonStart", "rbRundenVorZiel", "rbRundenZwischen",
        "rbZeitVonStart",   "rbZeitVorZiel",   "rbZeitZwischen",
        "rbProzVonStart",   "rbProzVorZiel",   "rbProzZwischen"};
    const QString gruppenTitel[3] = {
        QStringLiteral("Einstellungen für ein Runden Rennen"),
        QStringLiteral("Einstellungen für ein Zeit Rennen ( in Sek. )"),
        QStringLiteral("Prozentuale Einstellung (wird diese Aktiviert ist die Einstellung für  "
                       "Runden und Zeitrennen ausgeschaltet)")};

    auto* layout = new QVBoxLayout(Inhalt);
    // The number n ties three things together: the object name, the item's Value and the entry in
    // seValue. setValue limits a stored value to the range, so an item value of -5 appears as 0
    // and is saved as 0 if its radio is checked.
    const auto spin = [this](QWidget* eltern, int n) {
        auto* se = new QSpinBox(eltern);
        se->setObjectName(QStringLiteral("seValue%1").arg(n));
        se->setRange(0, 999999);
        se->setValue(m_Item.Value[std::size_t(n)]);
        seValue[std::size_t(n)] = se;
        return se;
    };
    const std::array<bool*, 9> arten = AudioArtFelder(item);
    for (int g = 0; g < 3; ++g) {
        // Radios of one group box exclude each other (auto-exclusive within their parent).
        auto* box = new QGroupBox(gruppenTitel[g], Inhalt);
        auto* raster = new QGridLayout(box);
        for (int r = 0; r < 3; ++r) {
            // Group 1, row 2 gives index 5: the radio rbZeitZwischen with the values 7 and 8.
            const int a = g * 3 + r;
            auto* rb = new QRadioButton(QString::fromUtf8(kAudioZeilen[std::size_t(a)].Radio), box);
            rb->setObjectName(QString::fromLatin1(kArtNamen[a]));
            // The parent box is already set, so exclusion works while loading: if an item carries
            // several flags of one group, the last one checked wins.
            rb->setChecked(*arten[std::size_t(a)]);
            rbArt[std::size_t(a)] = rb;
            raster->addWidget(rb, r, 0);
            const auto& werte = kAudioArtWerte[std::size_t(a)];
            raster->addWidget(spin(box, werte[0]), r, 1);
            if (werte[1] != 0) {
                raster->addWidget(
                    new QLabel(QString::fromUtf8(kAudioZeilen[std::size_t(a)].Mitte), box), r, 2);
                raster->addWidget(spin(box, werte[1]), r, 3);
            }
            raster->addWidget(new QLabel(QString::fromUtf8(kAudioZeilen[std::size_t(a)].Ende), box),
                              r, 4);
        }
        if (g == 2) {
            // Shares the box with the three percent radios, so checking it clears them and the
            // other way round. It is set after them, so a stored true here overrides a stored
            // percent kind.
            rbProzentAus =
                new QRadioButton(QStringLiteral("Prozentuale Einstellung ausgeschaltet"), box);
            rbProzentAus->setObjectName(QStringLiteral("rbProzentAus"));
            rbProzentAus->setChecked(item.rbProzentAus);
            raster->addWidget(rbProzentAus, 3, 0, 1, 5);
        }
        layout->addWidget(box);
    }
    layout->addStretch();

    // Removes the connections the button already has to this window, so that a click does not also
    // run their slots. It must come before the connect below, which it would otherwise undo.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormAudioManagerVonBis::Speichern);
}

void TFormAudioManagerVonBis::Speichern()
{
    const std::array<bool*, 9> arten = AudioArtFelder(m_Item);
    // Every flag is written, including the cleared ones, so a kind chosen earlier does not stay
    // active. Each group can contribute one checked kind.
    for (std::size_t a = 0; a < arten.size(); ++a) {
        *arten[a] = rbArt[a]->isChecked();
        // Numbers edited beside an unchecked radio are dropped, and the item keeps its former
        // ones.
        if (!rbArt[a]->isChecked())
            continue;
        // With rbRundenZwischen checked, Value[3] and Value[4] are written. A 0 marks a missing
        // second value and must not be used as an index, since seValue[0] is null.
        for (int n : kAudioArtWerte[a])
            if (n != 0)
                m_Item.Value[std::size_t(n)] = seValue[std::size_t(n)]->value();
    }
    m_Item.rbProzentAus = rbProzentAus->isChecked();
    // Closes the dialog as accepted, after the item is complete.
    accept();
}
