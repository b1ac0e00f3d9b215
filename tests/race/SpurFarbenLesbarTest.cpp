// Lane colours show what they say under no skin and every shipped skin: the lane-colour preview
// of the race options, the driver selection's lists and the analogue lane label show the chosen
// colours (not the skin's), and what is shown without chosen colours can be read (WCAG contrast
// of 4.5:1 at least).
#include "SessionMitCache.h"
#include "common/Lesbarkeit.h"
#include "core/SessionUmgebung.h"
#include "core/UDBCache.h"
#include "core/ULkFarbe.h"
#include "core/URegHelper.h"
#include "core/ui/LwPictureComboBox.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrColorFahrerFahrzeug.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

using namespace Lesbarkeit;

// The field of a list box where its entry is drawn, as a picture.
QImage EintragsFeld(const QComboBox* box)
{
    // QComboBox::initStyleOption is protected, so the option is filled by hand. It carries the
    // editable flag because a style may place the edit field differently for an editable box.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    // The style computes the field, so the padding a skin's sheet sets is taken into account. The
    // inset of 2 pixels keeps the border out of the picture, where it could be mistaken for fill
    // or letters.
    const QRect feld =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .adjusted(2, 2, -2, -2);
    // QWidget::grab is not const; the cast lets callers pass the const boxes of a row.
    return const_cast<QComboBox*>(box)->grab(feld).toImage();
}

// The letters take the chosen colour (their cores; the edges are blended with the fill).
bool NaheFarbe(const QColor& a, const QColor& b)
{
    // Each channel may differ by up to 48: for blue (0, 0, 255) a letter core of (40, 40, 215)
    // still counts, while (60, 0, 255) does not.
    return std::abs(a.red() - b.red()) <= 48 && std::abs(a.green() - b.green()) <= 48 &&
           std::abs(a.blue() - b.blue()) <= 48;
}

QImage LabelBild(QLabel* label)
{
    // contentsRect leaves out the label's frame, and one more pixel on each side drops what is
    // drawn along its edge.
    return label->grab(label->contentsRect().adjusted(1, 1, -1, -1)).toImage();
}

struct Farbpaar
{
    const char* Name;
    QColor Text;
    QColor Hintergrund;
};

// Each pair must itself exceed 4.5:1, since the preview test also measures the contrast of the
// chosen colours; blue on yellow, for example, has about 8:1. The driver selection test takes the
// first entry.
const Farbpaar Farbpaare[] = {
    {"blue on yellow", QColor(0, 0, 255), QColor(255, 255, 0)},
    {"white on dark green", QColor(255, 255, 255), QColor(0, 96, 0)},
    {"black on white", QColor(0, 0, 0), QColor(255, 255, 255)},
};

class SpurFarbenLesbar : public SessionMitCache
{
protected:
    // Sheet and flag are changed together: an empty sheet means no skin, and the lane label checks
    // below depend on SkinsAktiv matching the sheet in force.
    static void SetzeSkin(const QString& sheet)
    {
        qApp->setStyleSheet(sheet);
        GlobalData->SkinsAktiv = !sheet.isEmpty();
    }

    static void Speichere(const QString& datei, QWidget* w)
    {
        // Pictures are written only when the variable names a folder; an ordinary run leaves no
        // files behind.
        const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(ordner)).filePath(datei));
    }
};

} // namespace

TEST_F(SpurFarbenLesbar, PreviewShowsTheChosenColoursUnderEverySkin)
{
    // Constructed before the first SetzeSkin and destroyed last, even when a failed ASSERT leaves
    // the test early.
    const StyleSheetZurueck zurueck;
    const auto skins = MitgelieferteSkins();
    // With too short a list the loop would pass while checking little or nothing.
    ASSERT_GE(skins.size(), 6) << "no skin, three built in, two in the data folder";
    for (const auto& [name, sheet] : skins) {
        SCOPED_TRACE(name.toStdString());
        SetzeSkin(sheet);
        // The slot lives in the global session and still holds black on white from the previous
        // skin's last pair. Without the reset, the check for "no colours chosen" would measure
        // that pair.
        GlobalData->Session.SlotFarben[3] = tSlotFarbe();
        TFrameColorFahrerFahrzeug frame;
        frame.SetzeSlot(3);
        frame.Anzeigen();
        frame.resize(360, 80);
        frame.show();
        // The field is measured only once the window is on screen, with its layout and the skin
        // applied.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        EXPECT_GE(TextKontrast(EintragsFeld(frame.ComboBox1)), 4.5) << "no colours chosen";

        for (const Farbpaar& paar : Farbpaare) {
            SCOPED_TRACE(paar.Name);
            // The hook supplies the colour in place of a user's choice and ignores the colour
            // passed in. It is replaced between the two clicks so that each button gets its own
            // half of the pair.
            frame.WaehleFarbe = [&](const QColor&) { return paar.Text; };
            QTest::mouseClick(frame.btnSchriftart, Qt::LeftButton);
            frame.WaehleFarbe = [&](const QColor&) { return paar.Hintergrund; };
            QTest::mouseClick(frame.btnHintergrund, Qt::LeftButton);
            // The session entry is checked first, then the picture: a colour that is stored but
            // not drawn fails just as one that is drawn but not stored.
            const tSlotFarbe& e = GlobalData->Session.SlotFarben[3];
            EXPECT_TRUE(e.IsColorSet);
            EXPECT_EQ(TColorZuQColor(e.FontColor), paar.Text);
            EXPECT_EQ(TColorZuQColor(e.SlotBackgroundColor), paar.Hintergrund);
            const QImage feld = EintragsFeld(frame.ComboBox1);
            // The fill is a flat area and must match exactly; only the letters get the tolerance
            // of NaheFarbe.
            EXPECT_EQ(Fuellung(feld), paar.Hintergrund);
            EXPECT_TRUE(NaheFarbe(Schrift(feld), paar.Text));
            EXPECT_GE(TextKontrast(feld), 4.5);
        }
        // The loop ends on black on white, so blue on yellow is chosen again to make the saved
        // picture show colours.
        if (name == QStringLiteral("Nacht")) {
            frame.WaehleFarbe = [](const QColor&) { return QColor(0, 0, 255); };
            QTest::mouseClick(frame.btnSchriftart, Qt::LeftButton);
            frame.WaehleFarbe = [](const QColor&) { return QColor(255, 255, 0); };
            QTest::mouseClick(frame.btnHintergrund, Qt::LeftButton);
            Speichere(QStringLiteral("spurfarbe-vorschau-Nacht.png"), &frame);
        }
    }
}

// Lane 1 with its colours, lane 2 without, on an analogue track: the rows' lists and the lane
// labels (which show the lane's colours while skins are on).
TEST_F(SpurFarbenLesbar, DriverSelectionRowsAndLaneLabelsUnderEverySkin)
{
    const StyleSheetZurueck zurueck;
    for (const auto& [name, sheet] : MitgelieferteSkins()) {
        SCOPED_TRACE(name.toStdString());
        SetzeSkin(sheet);
        const Farbpaar& paar = Farbpaare[0];
        tSlotFarbe& spur1 = GlobalData->Session.SlotFarben[1];
        // Starts from a default entry in every pass, so no field outlives the previous skin.
        spur1 = tSlotFarbe();
        spur1.IsColorSet = true;
        spur1.FontColor = QColorZuTColor(paar.Text);
        spur1.SlotBackgroundColor = QColorZuTColor(paar.Hintergrund);
        GlobalData->Session.SlotFarben[2] = tSlotFarbe();

        TFrameAuswahlFahrer grid;
        TimerData->CourseTyp = 0;
        TimerData->CountOfSlots = 2;
        // Entries count from 1: row 1 gets lane 1 and row 2 gets lane 2, the rest stay 0.
        grid.SpurEintrag = {0, 1, 2, 0, 0, 0, 0, 0, 0};
        grid.InitZeilen();
        for (int s = 1; s <= 2; ++s) {
            for (QComboBox* box : {static_cast<QComboBox*>(grid.Zeilen[size_t(s)]->cbFahrer),
                                   static_cast<QComboBox*>(grid.Zeilen[size_t(s)]->cbFahrzeug)}) {
                // Both lists need an entry with letters, or there would be no text to measure. The
                // new entry is appended, so count() - 1 selects it whatever the list held before.
                box->addItem(QStringLiteral("Anna Adler"));
                box->setCurrentIndex(box->count() - 1);
            }
        }
        grid.AnordneZeilen();
        grid.resize(grid.sizeHint());
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

        const TFrameAuswahlOneFahrer& farbig = *grid.Zeilen[1];
        const TFrameAuswahlOneFahrer& ohne = *grid.Zeilen[2];
        for (const QComboBox* box : {static_cast<const QComboBox*>(farbig.cbFahrer),
                                     static_cast<const QComboBox*>(farbig.cbFahrzeug)}) {
            const QImage feld = EintragsFeld(box);
            EXPECT_EQ(Fuellung(feld), paar.Hintergrund) << box->objectName().toStdString();
            EXPECT_TRUE(NaheFarbe(Schrift(feld), paar.Text)) << box->objectName().toStdString();
        }
        // Lane 2 has no chosen colours and its look depends on the skin, so only the contrast can
        // be required, not a certain colour.
        for (const QComboBox* box : {static_cast<const QComboBox*>(ohne.cbFahrer),
                                     static_cast<const QComboBox*>(ohne.cbFahrzeug)})
            EXPECT_GE(TextKontrast(EintragsFeld(box)), 4.5) << box->objectName().toStdString();

        // The lane labels.
        ASSERT_TRUE(farbig.anaSlot->isVisible());
        const QImage spur = LabelBild(farbig.anaSlot);
        // In the pass without a skin the label need not show the lane's colours; the contrast
        // below is required in both cases.
        if (GlobalData->SkinsAktiv) {
            EXPECT_EQ(Fuellung(spur), paar.Hintergrund);
            EXPECT_TRUE(NaheFarbe(Schrift(spur), paar.Text));
        }
        EXPECT_GE(TextKontrast(spur), 4.5);
        EXPECT_GE(TextKontrast(LabelBild(ohne.anaSlot)), 4.5);
        if (name == QStringLiteral("Nacht"))
            Speichere(QStringLiteral("fahrerauswahl-Nacht.png"), &grid);
    }
}
