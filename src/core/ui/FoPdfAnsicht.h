// TFormPdfAnsicht: the program's own window for its PDF documents (the help pages), so that no
// PDF viewer needs to be installed. It shows the pages one under the other with a page field,
// zoom (page width, whole page, fixed steps) and a search through the text, listing every hit
// with its page; choosing a hit (or Enter/F3 in the search field) goes to its page.
//
// Lade() reads a file and shows it fresh (first page, page width, no search); a file that
// cannot be shown is reported in German (ZeigeFehler) and the window keeps what it showed
// before. The window places itself like the dialogs (stored under
// "FormPdfAnsicht").
//
// Window thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPdfDocument;
class QPdfSearchModel;
class QPdfView;
class QSpinBox;
class QToolButton;

class TFormPdfAnsicht : public QWidget
{
    Q_OBJECT
public:
    explicit TFormPdfAnsicht(QWidget* parent = nullptr);
    ~TFormPdfAnsicht() override;

    // Reads the file and shows its first page; false (after the message) when it cannot.
    bool Lade(const QString& datei);
    // Opens the file in the viewer window kept by `besitzer` (created on first use, as a window
    // of its own over it) and brings the window up. Nullptr when the file cannot be shown.
    static TFormPdfAnsicht* Zeige(const QString& datei, QWidget* besitzer);

    QString Datei() const { return m_Datei; }
    int Seite() const;        // 0-based page shown at the top
    int SeitenAnzahl() const; // 0 while nothing is loaded
    void GeheZuSeite(int seite);

    // The text the German message gives for a file that cannot be shown (empty when it can).
    static QString FehlerText(const QString& datei, int pdfFehler);

    QPdfDocument* Dokument = nullptr;
    QPdfView* Ansicht = nullptr;
    QPdfSearchModel* Suche = nullptr;
    QToolButton* btnZurueck = nullptr;
    QToolButton* btnVor = nullptr;
    QSpinBox* seSeite = nullptr;
    QLabel* lblSeiten = nullptr;
    QToolButton* btnVerkleinern = nullptr;
    QToolButton* btnVergroessern = nullptr;
    QComboBox* cbZoom = nullptr;
    QLineEdit* edSuche = nullptr;
    QLabel* lblTreffer = nullptr;
    QListView* lvTreffer = nullptr;

    // Each showing after a close is placed where the window was closed, before it is mapped.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ZoomGewaehlt(int index);
    void Zoomen(int richtung);
    void ZeigeZoom();
    void SeiteGeaendert(int seite);
    void SucheGeaendert(const QString& text);
    void ZeigeTrefferAnzahl();
    void GeheZuTreffer(int index);
    void NaechsterTreffer();

    QString m_Datei;
    int m_Treffer = -1;       // the hit gone to last
    bool m_Platziert = false; // placed since the last close
};
