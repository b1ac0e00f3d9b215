// One lamp of the start light on screen: shows one of four pictures for the phase the
// start-light sequencer gives it (race/UStartampelLampe.h keeps the phase and the blinking).
// A light control: no window of its own, no focus, transparent where the picture leaves room.
//
// Threading: main thread.
#pragma once

#include <QImage>
#include <QWidget>

class TAmpel : public QWidget
{
    Q_OBJECT
public:
    explicit TAmpel(QWidget* parent = nullptr);

    // The phase shown: 0 red, 1 yellow, 2 green, anything else the off picture. 3 after
    // creation.
    quint8 Phase() const { return m_Phase; }
    void SetzePhase(quint8 phase);

    // Picture files. The kind follows the last three characters of the name (BMP, JPG, PNG,
    // any letter case); any other ending and a file that cannot be read leave the previous
    // picture. True when the picture was taken.
    bool SetzeRotBild(const QString& datei) { return Lade(m_Rot, m_RotDatei, datei); }
    bool SetzeGelbBild(const QString& datei) { return Lade(m_Gelb, m_GelbDatei, datei); }
    bool SetzeGruenBild(const QString& datei) { return Lade(m_Gruen, m_GruenDatei, datei); }
    bool SetzeAusBild(const QString& datei) { return Lade(m_Aus, m_AusDatei, datei); }
    QString RotBild() const { return m_RotDatei; }
    QString GelbBild() const { return m_GelbDatei; }
    QString GruenBild() const { return m_GruenDatei; }
    QString AusBild() const { return m_AusDatei; }

    // The picture of the current phase (null when none is loaded).
    const QImage& AktuellesBild() const;

    // Reads a lamp picture by the rule above, within grenze (LeseBildDatei: a picture claiming
    // more than can be decoded is one that cannot be read).
    static bool LadeAmpelBild(const QString& datei, QImage& bild, QSize grenze = {});
    // Where a picture of that size is drawn in a lamp of that size: scaled to the lamp keeping
    // its aspect ratio and centred.
    static QRect BildRechteck(const QSize& bild, const QSize& lampe);

    QSize sizeHint() const override { return {20, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Lade(QImage& bild, QString& name, const QString& datei);

    quint8 m_Phase = 3;
    QImage m_Rot, m_Gelb, m_Gruen, m_Aus;
    QString m_RotDatei, m_GelbDatei, m_GruenDatei, m_AusDatei;
};
