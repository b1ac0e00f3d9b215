// TLwPictureComboBox: a combo box that draws a picture of an image list beside each entry,
// each entry on its own background colour and, if wanted, with a shadowed text. The drop-down
// list and the box itself draw their entries the same way.
//
// The image list is a list of equally sized pictures (such as the master-data cache's driver
// and car pictures); ItemsBildIndex holds per entry the picture's index as decimal text (same
// index as the entries). Entries whose index text is no number of 0 or more show text only.
//
// Window thread only.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QList>
#include <QStringList>

class QStringListModel;

#include <functional>

// The text colour drawn on a fill: `text` when it stands out from `hintergrund`, otherwise
// black on a light fill and white on a dark one.
QColor LesbareTextfarbe(const QColor& text, const QColor& hintergrund);

class TLwPictureComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TLwPictureComboBox(QWidget* parent = nullptr);

    // The pictures (not owned; must outlive the box or be replaced first). nullptr is ignored.
    // The entry height becomes picture height + 4 when the font is smaller than that.
    void SetzeImageList(const QList<QImage>* liste);
    const QList<QImage>* ImageList() const { return m_ImageList; }

    bool Shadow = false;
    QColor ShadowColour = Qt::black;
    // The fill of every entry; an invalid colour takes the palette's Base when drawn (the
    // skin's own box colour).
    QColor BackgroundColour() const { return m_BackgroundColour; }
    void SetzeBackgroundColour(const QColor& farbe);
    // The text colour of every entry; invalid (the default) takes the palette's Text when drawn.
    // A colour of its own stands whatever a skin's style sheet puts into the palette. Either way
    // the text keeps away from the fill (LesbareTextfarbe).
    QColor TextColour() const { return m_TextColour; }
    void SetzeTextColour(const QColor& farbe);
    // The fill and text colour an entry is drawn with now.
    QColor Fuellfarbe() const;
    QColor Schriftfarbe() const;

    // Asked for a picture of the list that is still null before it is drawn (the owner of the
    // list reads it then); nothing when not set.
    std::function<void(int bild)> BildLaden;

    // Every entry anew: the names (shared, not copied) and per name its picture index as decimal
    // text. The entries may then be added to and removed as in any box; the shared list stays as
    // it was. Signals of the box run as on any change of its entries.
    void SetzeEintraege(const QStringList& namen, const QStringList& bildIndizes);

    // Per entry the picture index as decimal text.
    QStringList ItemsBildIndex;
    // Per entry an id text of the owner's (not created here; owned by the owner).
    QStringList* ItemsCarID = nullptr;

    // Fixed height of every entry in pixels.
    int ItemHeight() const { return m_ItemHeight; }
    void SetzeItemHeight(int hoehe);

    // Draws entry index into the rectangle (both the list and the box use this).
    void ZeichneEintrag(QPainter& p, const QRect& r, int index, bool ausgewaehlt) const;
    // The box's width that shows entry index whole: its picture, the gap and the text in the
    // edit field, with the box's frame and arrow around it.
    int NoetigeBreite(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QList<QImage>* m_ImageList = nullptr;
    QStringListModel* m_Namen = nullptr; // the model of SetzeEintraege, made at its first call
    QColor m_BackgroundColour = Qt::white;
    QColor m_TextColour;
    int m_ItemHeight = 0;
};
