// Script forms and boxes on the window layer, offscreen: a form built on a handler thread is
// shown modally, edited and closed by its button, and the script reads what was typed; a
// handler parked at a message box does not hold up the stop of the runtime; a form's picture is
// read within bounded memory.
// The suite name ends in "Threads", so it also runs under ThreadSanitizer.
#include "ScriptAnzeigeTest.h"

#include "common/BildGrenzFaelle.h"

#include "devices/UScriptEventRing.h"
#include "scripting/UfsFormen.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class ScriptFormenThreads : public ScriptAnzeigeTest
{
};

// Not in the ThreadSanitizer pass: it measures the peak memory (in a ThreadSanitizer tree the
// bound is not checked, the tool's shadow memory counts in the peak).
class ScriptFormBild : public ScriptAnzeigeTest
{
};

} // namespace

TEST_F(ScriptFormenThreads, FormWithAButtonRunsModallyAndGivesBackWhatWasTyped)
{
    TfsScriptHelper h;
    ASSERT_TRUE(h.KompiliereText(QStringLiteral(
        "var f: TForm; e: TEdit; b: TButton; l: TLabel;\n"
        "begin\n"
        "  f := TForm.Create(nil); f.Caption := 'Frage'; f.Width := 300; f.Height := 200;\n"
        "  l := TLabel.Create(f); l.Caption := 'Name:'; l.Left := 10; l.Top := 10;\n"
        "  e := TEdit.Create(f); e.Name := 'Eingabe'; e.Text := 'vorher'; e.Top := 40;\n"
        "  b := TButton.Create(f); b.Caption := 'OK'; b.ModalResult := mrOk; b.Top := 80;\n"
        "  lwShowModal(f);\n"
        "  lwSetStringVarG(1, e.Text + ':' + IntToStr(f.ModalResult));\n"
        "  lwFormFree(f);\n"
        "end.")))
        << h.errorMsg().toStdString();
    std::atomic<bool> fertig{false};
    bool ok = false;
    std::thread lauf([&] {
        ok = h.execute();
        fertig = true;
    });
    ASSERT_TRUE(WarteBis([this] { return Anzeige.Fenster(1) && Anzeige.Fenster(1)->isVisible(); }));
    QWidget* form = Anzeige.Fenster(1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Frage"));
    EXPECT_TRUE(form->isModal());
    auto* edit = form->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("vorher"));
    edit->setText(QStringLiteral("Anna"));
    auto* knopf = form->findChild<QPushButton*>();
    ASSERT_NE(knopf, nullptr);
    knopf->click();
    ASSERT_TRUE(WarteBis([&] { return fertig.load(); }));
    lauf.join();
    EXPECT_TRUE(ok) << h.errorMsg().toStdString();
    QString wert;
    fsVariablenManager->GetStringVar(TfsVariablenManager::GlobalPackage, QStringLiteral("1"), wert);
    EXPECT_EQ(wert, QStringLiteral("Anna:1"));
    EXPECT_EQ(Anzeige.Fenster(1), nullptr) << "freed by lwFormFree";
}

TEST_F(ScriptFormenThreads, HandlerParkedAtAMessageBoxDoesNotHoldUpTheStop)
{
    AddOn(QStringLiteral("G/Parken"),
          {{QStringLiteral("StartRealTime"),
            QStringLiteral("begin lwShowMessage('Warte'); lwSetIntegerVarG(2, 1); end.")},
           {QStringLiteral("StartZiel"), QStringLiteral("begin while true do lwSleep(10); end.")}});
    Aktiviere({QStringLiteral("G.Parken")});
    EventThreadManager->Starte(QString());
    AddScriptEvent(seStartRealTime, 0, 0, 0);
    AddScriptEvent(seStartZiel, 1, 1, 0);
    ASSERT_TRUE(WarteBis([this] { return Anzeige.Fenster(1) && Anzeige.Fenster(1)->isVisible(); }));
    QPointer<QWidget> box = Anzeige.Fenster(1);
    EXPECT_TRUE(qobject_cast<QMessageBox*>(box.data()));

    // The stop returns only once every handler thread has ended, the parked one included.
    EventThreadManager->Beende();
    EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 0);
    WarteBis([&] { return box.isNull() || !box->isVisible(); }, 2000);
    EXPECT_TRUE(box.isNull() || !box->isVisible()) << "the box went with its handler";
    qint32 weiter = 0;
    fsVariablenManager->GetIntegerVar(TfsVariablenManager::GlobalPackage, QStringLiteral("2"),
                                      weiter);
    EXPECT_EQ(weiter, 0) << "the handler ended at the box";
}

// A form's picture (TImage.Picture.LoadFromFile), stretched into its control or shown at its own
// size, with each costly small file: a refused file shows an empty picture like one that cannot
// be read, a metafile with a huge frame is drawn within the control or the display bound, the
// picture just inside the bound shows.
TEST_F(ScriptFormBild, PictureIsReadWithinBoundedMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int nummer = 0;
    for (const bool strecken : {true, false}) {
        SCOPED_TRACE(strecken ? "stretched" : "own size");
        BildGrenzFaelle::JeBildGrenzFall(dir.path(), [&](const auto&, const QString& datei) {
            const QString titel = QStringLiteral("Bild %1").arg(++nummer);
            TfsScriptHelper h;
            EXPECT_TRUE(h.KompiliereText(
                QStringLiteral("var f: TForm; b: TImage;\n"
                               "begin\n"
                               "  f := TForm.Create(nil); f.Caption := '%1';\n"
                               "  f.Width := 300; f.Height := 200;\n"
                               "  b := TImage.Create(f); b.Width := 120; b.Height := 80;\n"
                               "  b.Stretch := %2;\n"
                               "  b.Picture.LoadFromFile('%3');\n"
                               "  lwShow(f);\n"
                               "end.")
                    .arg(titel, strecken ? QStringLiteral("True") : QStringLiteral("False"),
                         datei)))
                << h.errorMsg().toStdString();
            std::thread lauf([&] { h.execute(); });
            QLabel* bild = nullptr;
            EXPECT_TRUE(WarteBis([&] {
                for (int n = 1; n < 200 && !bild; ++n)
                    if (QWidget* w = Anzeige.Fenster(n);
                        w && w->isVisible() && w->windowTitle() == titel)
                        bild = w->findChild<QLabel*>();
                return bild != nullptr;
            }));
            lauf.join();
            if (!bild || bild->pixmap().isNull())
                return QSize();
            const QSize groesse = bild->pixmap().size();
            const QSize grenze = strecken ? QSize(120, 80) : QSize(2800, 2800);
            EXPECT_LE(groesse.width(), grenze.width());
            EXPECT_LE(groesse.height(), grenze.height());
            return groesse;
        });
    }
}

// A form's picture is read without the forms' lock, which every script thread and every other
// form needs: the picture is a pipe whose writer gets it open only once the window has begun to
// read it, and then, while the read waits for the bytes, takes the lock before it writes them.
// The picture shows, and the lock was free during the read.
TEST_F(ScriptFormenThreads, PictureIsReadWithoutHoldingTheFormsLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray rohr = QFile::encodeName(dir.filePath(QStringLiteral("bild.png")));
    ASSERT_EQ(mkfifo(rohr.constData(), 0600), 0);
    QImage gruen(40, 30, QImage::Format_RGB32);
    gruen.fill(Qt::green);
    QByteArray png;
    {
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(gruen.save(&puffer, "PNG"));
    }

    std::atomic<int> sperreFrei{-1}; // 1: free during the read, 0: held, -1: never read
    std::thread schreiber([&] {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr); // a reader gone early fails the write only
        const int fd = ::open(rohr.constData(), O_WRONLY); // returns once a reader has it open
        if (fd < 0)
            return;
        {
            std::unique_lock<std::mutex> sperre(FormenSperre(), std::try_to_lock);
            sperreFrei = sperre.owns_lock() ? 1 : 0;
        }
        qsizetype geschrieben = 0;
        while (geschrieben < png.size()) {
            const ssize_t n =
                ::write(fd, png.constData() + geschrieben, size_t(png.size() - geschrieben));
            if (n <= 0)
                break;
            geschrieben += n;
        }
        ::close(fd);
    });

    TfsScriptHelper h;
    ASSERT_TRUE(h.KompiliereText(QStringLiteral("var f: TForm; b: TImage;\n"
                                                "begin\n"
                                                "  f := TForm.Create(nil); f.Caption := 'Rohr';\n"
                                                "  f.Width := 300; f.Height := 200;\n"
                                                "  b := TImage.Create(f); b.Width := 120;\n"
                                                "  b.Height := 80;\n"
                                                "  b.Picture.LoadFromFile('%1');\n"
                                                "  lwShow(f);\n"
                                                "end.")
                                     .arg(QFile::decodeName(rohr))))
        << h.errorMsg().toStdString();
    std::thread lauf([&] { h.execute(); });
    QLabel* bild = nullptr;
    EXPECT_TRUE(WarteBis([&] {
        for (int n = 1; n < 50 && !bild; ++n)
            if (QWidget* w = Anzeige.Fenster(n); w && w->windowTitle() == QStringLiteral("Rohr"))
                bild = w->findChild<QLabel*>();
        return bild && !bild->pixmap().isNull();
    }));
    lauf.join();
    // A writer whose picture was never read still waits for a reader: this one lets it go.
    const int los = ::open(rohr.constData(), O_RDONLY | O_NONBLOCK);
    schreiber.join();
    if (los >= 0)
        ::close(los);
    EXPECT_EQ(sperreFrei.load(), 1) << "0: the window held the forms' lock while it read";
    ASSERT_NE(bild, nullptr);
    EXPECT_EQ(bild->pixmap().size(), QSize(40, 30));
}
