// TFrameBestrafung: edits one penalty record (lap penalty, time penalty or pit-lane penalty
// with their values); pages embed it for direct, catalogue, false-start and penalty-key
// penalties. The three kinds exclude each other. The pit-lane standing time is kept in tenths
// of a second and shown in seconds with one decimal.
//
// Threading: main thread.
#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QSpinBox;
class TLkEdit;
class TXMLHelper;
struct tBestrafung;

class TFrameBestrafung : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameBestrafung(QWidget* parent = nullptr);

    // Lap penalty on, two laps.
    void SetzeStandardwerte();
    // Controls from the record; a record with no kind on is shown with the lap penalty on.
    void SetzeWerte(const tBestrafung& b);
    void HoleWerte(tBestrafung& b) const;
    // The element "Bestrafung" of the document into the record (a missing value keeps its
    // field) and the record into the document.
    static void LeseXML(TXMLHelper& xml, tBestrafung& b);
    static void SchreibeXML(TXMLHelper& xml, const tBestrafung& b);

    QRadioButton* rbRundenstrafe = nullptr;
    QRadioButton* rbZeitstrafe = nullptr;
    QRadioButton* rbBxgStrafe = nullptr;
    QSpinBox* eRundenstrafe = nullptr;
    QSpinBox* eZeitstrafe = nullptr;
    QSpinBox* eBxgMussNachRunden = nullptr;
    TLkEdit* seBxgStrafzeit = nullptr;
    QCheckBox* cbAuftankenNachBxStrafe = nullptr;
    QCheckBox* cbBxgDisq = nullptr;
    QSpinBox* eBxgRundenStrafe = nullptr;
    QSpinBox* eBxgRundenAbzugNachRennende = nullptr;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    QButtonGroup* m_Arten = nullptr; // the three kinds lie in different panels
};
