// The speech notice under a real window manager (openbox on its own X server): here the X
// server, not a helper of the test, decides which window and widget a click goes to, and openbox
// decides which window has the focus. The pointer, the clicks and the keys are the X server's
// own, made with xdotool, as a user's hand makes them.
#include "common/OpenboxHilfen.h"
#include "common/WarteBis.h"
#include "sound/ui/FrSprachHinweis.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString HinweisText =
    QStringLiteral("Probleme bei der Initialisierung der \"Speech API\"\nGrund: Der Sprachdienst "
                   "(speech-dispatcher) antwortet nicht");

// xdotool on the tier's X server (main() has set DISPLAY); its output without the line end.
// False (and the test failed) when it did not run through.
bool Xdotool(const QStringList& argumente, QString* ausgabe = nullptr)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), argumente);
    if (!xdotool.waitForFinished(30000) || xdotool.exitStatus() != QProcess::NormalExit ||
        xdotool.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << argumente.join(QLatin1Char(' ')).toStdString() << ": "
                      << xdotool.errorString().toStdString() << " "
                      << xdotool.readAllStandardError().toStdString();
        return false;
    }
    if (ausgabe)
        *ausgabe = QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
    return true;
}

// A left click of the X server at the middle of the widget.
bool KlickAuf(const QWidget* w)
{
    const QPoint mitte = w->mapToGlobal(w->rect().center());
    return Xdotool({QStringLiteral("mousemove"), QString::number(mitte.x()),
                    QString::number(mitte.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool Taste(const char* name)
{
    return Xdotool({QStringLiteral("key"), QLatin1String(name)});
}

// The X id of the window that has the X input focus.
WId XFokusFenster()
{
    QString id;
    Xdotool({QStringLiteral("getwindowfocus")}, &id);
    return id.toULongLong();
}

QRect ImFenster(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The window a user works in, laid out as the main window: the notice area at the top, below
// it a field the user types in and "Start" at the bottom right, where a notice floating over
// the window used to lie.
struct TWerkFenster
{
    TWerkFenster()
    {
        Fenster.setWindowTitle(QStringLiteral("Lapwerk"));
        Fenster.setGeometry(100, 100, 520, 400);
        auto* layout = new QVBoxLayout(&Fenster);
        layout->setContentsMargins(0, 0, 0, 0);
        HinweisBereich = new QWidget(&Fenster);
        (new QVBoxLayout(HinweisBereich))->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(HinweisBereich);
        Eingabe = new QLineEdit(&Fenster);
        layout->addWidget(Eingabe);
        layout->addStretch(1);
        Start = new QPushButton(QStringLiteral("Start"), &Fenster);
        Start->setMinimumSize(160, 60);
        layout->addWidget(Start, 0, Qt::AlignRight);
        QObject::connect(Start, &QPushButton::clicked, [this] { ++Klicks; });
        Fenster.show();
    }
    QWidget Fenster;
    QWidget* HinweisBereich = nullptr;
    QLineEdit* Eingabe = nullptr;
    QPushButton* Start = nullptr;
    int Klicks = 0;
};

class SprachHinweisOpenbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        m_Werk = std::make_unique<TWerkFenster>();
        ASSERT_TRUE(WarteAufXGroesse(&Fenster()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Fenster()));
        // The user works in the window: the focus in the field.
        ASSERT_TRUE(KlickAuf(m_Werk->Eingabe));
        ASSERT_TRUE(WarteBis([this] { return m_Werk->Eingabe->hasFocus(); }));
        m_EingabeOhneHinweis = ImFenster(m_Werk->Eingabe);
        m_GroesseOhneHinweis = Fenster().size();
        InstalliereSprachHinweis([this] { return m_Werk->HinweisBereich; });
    }
    void TearDown() override
    {
        EntferneSprachHinweis();
        m_Werk.reset();
    }

    QWidget& Fenster() { return m_Werk->Fenster; }

    // Opens the notice and waits until the window has laid it out and the X server shows it.
    bool OeffneHinweis()
    {
        m_Hinweis = TFrameSprachHinweis::Zeige(HinweisText);
        return m_Hinweis && WarteBis([this] {
                   return m_Hinweis->isVisible() && m_Hinweis->height() > 0 &&
                          ImFenster(m_Werk->Eingabe) != m_EingabeOhneHinweis;
               });
    }

    std::unique_ptr<TWerkFenster> m_Werk;
    // Watched, not held: closing deletes the notice.
    QPointer<TFrameSprachHinweis> m_Hinweis;
    QRect m_EingabeOhneHinweis;
    QSize m_GroesseOhneHinweis;
};

} // namespace

// The notice takes its own room at the top of the window: no control of the window lies under
// it, the window keeps its size, and the X server hands a click on "Start" to "Start". The
// focus stays in the field the user types in.
TEST_F(SprachHinweisOpenbox, TakesItsOwnRoomAndLeavesClicksAndTypingToTheWindow)
{
    ASSERT_TRUE(OeffneHinweis());
    const QRect hinweis = ImFenster(m_Hinweis);
    EXPECT_TRUE(Fenster().rect().contains(hinweis));
    for (const QWidget* w : Fenster().findChildren<QWidget*>()) {
        if (!w->isVisible() || w == m_Hinweis || w->isAncestorOf(m_Hinweis) ||
            m_Hinweis->isAncestorOf(w))
            continue;
        EXPECT_FALSE(ImFenster(w).intersects(hinweis))
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    EXPECT_EQ(Fenster().size(), m_GroesseOhneHinweis);
    BildschirmFoto(QStringLiteral("sprachhinweis-leiste.png"));

    ASSERT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("abc")}));
    EXPECT_TRUE(WarteBis([this] { return m_Werk->Eingabe->text() == QLatin1String("abc"); }))
        << "typing did not reach the field: " << m_Werk->Eingabe->text().toStdString();
    ASSERT_TRUE(KlickAuf(m_Werk->Start));
    EXPECT_TRUE(WarteBis([this] { return m_Werk->Klicks == 1; }))
        << "the click on \"Start\" did not reach it";
    EXPECT_EQ(TFrameSprachHinweis::Offen(), m_Hinweis.data());
    EXPECT_EQ(QApplication::activeWindow(), &Fenster());
    EXPECT_EQ(XFokusFenster(), Fenster().winId());
}

// Closed with the mouse on "Schließen", or from the keyboard: Tab to "Schließen", then Space,
// Enter or Escape. The window gets its room back; "Start" gets nothing.
TEST_F(SprachHinweisOpenbox, ClosesByMouseAndByKeyboard)
{
    const struct
    {
        const char* Name;
        const char* Taste; // nullptr: the mouse
    } faelle[] = {{"click", nullptr},
                  {"Tab, Space", "space"},
                  {"Tab, Enter", "Return"},
                  {"Tab, Escape", "Escape"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        ASSERT_TRUE(OeffneHinweis());
        if (!fall.Taste) {
            ASSERT_TRUE(KlickAuf(m_Hinweis->btnSchliessen));
        } else {
            // The focus goes round the window's controls; Tab until it is on "Schließen".
            for (int i = 0; i < 6 && !m_Hinweis->btnSchliessen->hasFocus(); ++i) {
                const QWidget* vorher = QApplication::focusWidget();
                ASSERT_TRUE(Taste("Tab"));
                ASSERT_TRUE(WarteBis([vorher] { return QApplication::focusWidget() != vorher; }));
            }
            ASSERT_TRUE(m_Hinweis->btnSchliessen->hasFocus()) << "Tab never reached it";
            ASSERT_TRUE(Taste(fall.Taste));
        }
        EXPECT_TRUE(WarteBis([this] { return m_Hinweis.isNull(); })) << "it did not close";
        EXPECT_EQ(TFrameSprachHinweis::Offen(), nullptr);
        EXPECT_TRUE(WarteBis([this] { return ImFenster(m_Werk->Eingabe) == m_EingabeOhneHinweis; }))
            << "the room was not given back";
        EXPECT_EQ(m_Werk->Klicks, 0);
        EXPECT_EQ(QApplication::activeWindow(), &Fenster());
    }
    BildschirmFoto(QStringLiteral("sprachhinweis-geschlossen.png"));
}

// A text that comes right after "Schließen", before the closed notice is gone, opens a new
// notice with it; it is not lost in the one being deleted.
TEST_F(SprachHinweisOpenbox, ATextRightAfterClosingOpensANewNotice)
{
    ASSERT_TRUE(OeffneHinweis());
    const QPointer<TFrameSprachHinweis> alt = m_Hinweis;
    m_Hinweis->btnSchliessen->click();
    const QString neu = QStringLiteral("Die Sprachausgabe ist wieder ausgefallen.");
    const QPointer<TFrameSprachHinweis> offen = TFrameSprachHinweis::Zeige(neu);
    ASSERT_TRUE(offen);
    EXPECT_NE(offen.data(), alt.data());
    EXPECT_TRUE(WarteBis([&] { return alt.isNull(); })) << "the closed notice stays";
    ASSERT_TRUE(offen) << "the new text went into the closed notice";
    EXPECT_TRUE(WarteBis([&] { return offen->isVisible(); }));
    EXPECT_EQ(TFrameSprachHinweis::Offen(), offen.data());
    EXPECT_EQ(offen->lblText->text(), neu);
}

// At the first start the installer comes before the main window is shown: a notice then goes
// into the hidden window and opens no window of its own; the installer keeps the focus and
// takes its clicks, and the notice is there when the window shows.
TEST_F(SprachHinweisOpenbox, NoticeBeforeTheWindowShowsLeavesTheInstallerAlone)
{
    Fenster().hide();
    QDialog installer;
    installer.setWindowTitle(QStringLiteral("Installation"));
    auto* abbrechen = new QPushButton(QStringLiteral("Setup abbrechen"), &installer);
    int abgebrochen = 0;
    QObject::connect(abbrechen, &QPushButton::clicked, [&] { ++abgebrochen; });
    (new QVBoxLayout(&installer))->addWidget(abbrechen);
    installer.setModal(true);
    installer.show();
    ASSERT_TRUE(WarteAufXGroesse(&installer));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&installer));
    const QWidgetList vorher = QApplication::topLevelWidgets();

    m_Hinweis = TFrameSprachHinweis::Zeige(HinweisText);
    ASSERT_FALSE(m_Hinweis.isNull());
    QApplication::processEvents();
    EXPECT_EQ(m_Hinweis->window(), &Fenster());
    EXPECT_EQ(QApplication::topLevelWidgets(), vorher) << "the notice opened a window";
    EXPECT_EQ(QApplication::activeWindow(), &installer);
    ASSERT_TRUE(KlickAuf(abbrechen));
    EXPECT_TRUE(WarteBis([&] { return abgebrochen == 1; }))
        << "the click on \"Setup abbrechen\" did not reach it";
    installer.close();

    Fenster().show();
    EXPECT_TRUE(WarteBis([this] { return m_Hinweis && m_Hinweis->isVisible(); }));
    EXPECT_EQ(TFrameSprachHinweis::Offen(), m_Hinweis.data());
}
