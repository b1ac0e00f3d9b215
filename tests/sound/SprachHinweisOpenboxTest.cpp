// The speech notice under a real window manager (openbox on its own X server): here the X
// server, not a helper of the test, decides which window a click goes to, and openbox decides
// which window has the focus. The pointer and the clicks are the X server's own, made with
// xdotool, as a user's hand makes them.
#include "common/OpenboxHilfen.h"
#include "common/WarteBis.h"
#include "sound/ui/FoSprachHinweis.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWindow>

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

bool LinksKlick()
{
    return Xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// The X id of the window openbox holds active (_NET_ACTIVE_WINDOW) and the one with the X
// input focus.
WId AktivesXFenster()
{
    QString id;
    Xdotool({QStringLiteral("getactivewindow")}, &id);
    return id.toULongLong();
}
WId XFokusFenster()
{
    QString id;
    Xdotool({QStringLiteral("getwindowfocus")}, &id);
    return id.toULongLong();
}

// The pointer's places as the program's windows learn them from the X server's motion events:
// the notice decides from these whether the pointer came onto it from outside. The test waits
// for a move to arrive before the next: Qt merges the moves it has not read yet into the last,
// so a pointer moved on at once might never have been outside for the program.
class TZeigerZeuge : public QObject
{
public:
    TZeigerZeuge() { qApp->installEventFilter(this); }
    bool Gesehen(const QPoint& global) const { return m_Orte.contains(global); }

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::MouseMove && ziel->isWindowType())
            m_Orte.append(static_cast<QMouseEvent*>(ereignis)->globalPosition().toPoint());
        return false;
    }

private:
    QList<QPoint> m_Orte;
};

// The window a user works in, its one button over all of it: wherever the notice opens on
// it, the button lies beneath.
struct TWerkFenster
{
    TWerkFenster()
    {
        Fenster.setWindowTitle(QStringLiteral("Lapwerk"));
        Fenster.setGeometry(100, 100, 520, 400);
        Knopf = new QPushButton(QStringLiteral("Serien Rennen"), &Fenster);
        Knopf->setGeometry(0, 0, 520, 400);
        QObject::connect(Knopf, &QPushButton::clicked, [this] { ++Klicks; });
        Fenster.show();
    }
    QWidget Fenster;
    QPushButton* Knopf = nullptr;
    int Klicks = 0;
};

class SprachHinweisOpenbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        m_Werk = std::make_unique<TWerkFenster>();
        ASSERT_TRUE(WarteAufXGroesse(&m_Werk->Fenster));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Werk->Fenster));
        // The user works in the window, the pointer away from where the notice opens.
        ASSERT_TRUE(ZeigerWeg());

        m_Hinweis = TFormSprachHinweis::Zeige(HinweisText);
        ASSERT_TRUE(WarteBis([this] {
            return m_Hinweis && m_Hinweis->windowHandle() && m_Hinweis->windowHandle()->isExposed();
        }));
        ASSERT_TRUE(Fenster().geometry().contains(m_Hinweis->frameGeometry()))
            << "the notice opens on the window";
    }
    void TearDown() override
    {
        EntferneSprachHinweis();
        m_Werk.reset();
    }

    QWidget& Fenster() { return m_Werk->Fenster; }
    QPoint HinweisMitte() const { return m_Hinweis->frameGeometry().center(); }
    QPoint OkMitte() const
    {
        return m_Hinweis->btnOK->mapToGlobal(m_Hinweis->btnOK->rect().center());
    }

    // The pointer moved to a place it is not at, and seen there by the program.
    bool ZeigerNach(const QPoint& global)
    {
        return Xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                        QString::number(global.y())}) &&
               WarteBis([&] { return m_Zeuge.Gesehen(global); });
    }
    // To the window's top left, away from the notice.
    bool ZeigerWeg() { return ZeigerNach(Fenster().geometry().topLeft() + QPoint(20, 20)); }

    // The window the user works in keeps the focus: for Qt and for the window manager.
    void PruefeFokusImFenster(const char* wann)
    {
        EXPECT_EQ(QApplication::activeWindow(), &Fenster()) << wann;
        EXPECT_EQ(AktivesXFenster(), Fenster().winId()) << wann;
        EXPECT_EQ(XFokusFenster(), Fenster().winId()) << wann;
    }

    TZeigerZeuge m_Zeuge;
    std::unique_ptr<TWerkFenster> m_Werk;
    // Watched, not held: "OK" deletes the notice.
    QPointer<TFormSprachHinweis> m_Hinweis;
};

} // namespace

// The notice opens over the window without taking the focus, and the X server hands real
// clicks at its place to the button beneath: at once, and also after the pointer has rested
// there, since it was brought there for the button.
TEST_F(SprachHinweisOpenbox, OpensWithoutTheFocusAndTheServerHandsClicksToTheButtonBeneath)
{
    PruefeFokusImFenster("after the notice opened");
    EXPECT_FALSE(m_Hinweis->NimmtEingaben());
    EXPECT_FALSE(m_Hinweis->btnOK->isEnabled());
    BildschirmFoto(QStringLiteral("sprachhinweis-offen.png"));

    ASSERT_TRUE(ZeigerNach(HinweisMitte()));
    ASSERT_TRUE(LinksKlick());
    ASSERT_TRUE(WarteBis([this] { return m_Werk->Klicks == 1; }))
        << "the click at the notice's place did not reach the button beneath";
    EXPECT_EQ(TFormSprachHinweis::Offen(), m_Hinweis.data());

    // The pointer rests where the user clicked: the notice goes on letting clicks through.
    EXPECT_FALSE(WarteBis([this] { return m_Hinweis->NimmtEingaben(); },
                          3 * TFormSprachHinweis::ZuwendungMs))
        << "resting after a click beneath made the notice take the next click";
    ASSERT_TRUE(LinksKlick());
    EXPECT_TRUE(WarteBis([this] { return m_Werk->Klicks == 2; }));
    EXPECT_EQ(TFormSprachHinweis::Offen(), m_Hinweis.data());
    PruefeFokusImFenster("after the clicks at the notice's place");
}

// The user turns to the notice, the pointer coming onto it from outside and resting, and
// closes it with "OK"; the button beneath gets nothing, the window keeps the focus.
TEST_F(SprachHinweisOpenbox, UserClosesItWithOkAfterTurningToIt)
{
    ASSERT_TRUE(ZeigerNach(OkMitte()));
    ASSERT_TRUE(WarteBis([this] { return m_Hinweis->NimmtEingaben(); }))
        << "the pointer resting on the notice did not make it take input";
    EXPECT_TRUE(m_Hinweis->btnOK->isEnabled());
    EXPECT_EQ(m_Hinweis->lblBedienung->text(), QStringLiteral("Mit \"OK\" schließen."));
    BildschirmFoto(QStringLiteral("sprachhinweis-bereit.png"));

    ASSERT_TRUE(LinksKlick());
    EXPECT_TRUE(WarteBis([this] { return m_Hinweis.isNull(); })) << "\"OK\" did not close it";
    EXPECT_EQ(TFormSprachHinweis::Offen(), nullptr);
    EXPECT_EQ(m_Werk->Klicks, 0) << "the click on \"OK\" reached the button beneath";
    PruefeFokusImFenster("after the notice closed");
    BildschirmFoto(QStringLiteral("sprachhinweis-geschlossen.png"));
}
