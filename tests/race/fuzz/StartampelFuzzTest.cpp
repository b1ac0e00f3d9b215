// A short fuzzing run of start-light files through the sequencer (see FuzzMutator.h), from the
// shipped sequences: whatever a file says, the sequencer shows German messages only, never
// places a frame, lamp or false-start text beyond the screen and never stops the race ticking.
#include "common/FuzzMutator.h"
#include "common/LesbareMeldung.h"
#include "race/StartampelTest.h"

#include <QFile>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

// Adds a bounds check to the start-light fixture. Mutated files are written to disk, played by the
// sequencer for some ticks, and judged by the messages and by what the recording view was told to
// show.
class StartampelFuzz : public StartampelTest
{
protected:
    bool InnerhalbDesSchirms(const QRect& r) const
    {
        // Positions may lie between -8192 and 8192, sizes between 0 and 8192. A null rectangle,
        // with width and height both 0, passes whatever its position, since it covers nothing.
        const auto im = [](int wert, int min) { return wert >= min && wert <= 8192; };
        return r.isNull() ||
               (im(r.x(), -8192) && im(r.y(), -8192) && im(r.width(), 0) && im(r.height(), 0));
    }
};

} // namespace

TEST_F(StartampelFuzz, SequencerSurvivesMutatedFiles)
{
    KopiereStandard();
    std::vector<QByteArray> corpus;
    for (const char* name : {"Startampel.xml", "Startampel.xml.ccu"}) {
        QFile f(Daten.path() + QStringLiteral("/RennBildschirm/Lw Defaults/") +
                QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        corpus.push_back(f.readAll());
    }
    // Every placing command once, with one-digit numbers a mutation makes large.
    corpus.push_back(R"(<?xml version="1.0"?><startampel><rennen><start>)"
                     R"(<framepos x="1" y="1" w="1" h="1" bcolor="0000FF"/>)"
                     R"(<ampelpos nr="1" x="1" y="1" w="1" h="1"/>)"
                     R"(<fruehstarter xpos="1" ypos="1" fh="1" fc="0000FF"/>)"
                     R"(<ampel nr="all" value="red" takt="1"/><wait time="1"/>)"
                     R"(</start></rennen></startampel>)");
    const QString datei = Daten.path() + QStringLiteral("/RennBildschirm/F/Startampel.xml");
    // The events take turns over the inputs: run 0 gets "start", run 1 "init", run 3 "weiter", and
    // run 6 begins again.
    const char* const events[] = {"start", "init", "start", "weiter", "start", "pause"};
    int lauf = 0;
    const auto ziel = [&](const uint8_t* data, size_t size) {
        Datei(QStringLiteral("RennBildschirm/F/Startampel.xml"),
              QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        // Messages and view are cleared for each input, so that a failure belongs to the file just
        // played and not to an earlier one.
        LoescheAufgezeichneteMeldungen();
        Ansicht = TAufnahmeAnsicht();
        const char* event = events[lauf++ % std::size(events)];
        Ablauf->StarteAmpelAblauf(datei, apRennen, true, false, QString::fromLatin1(event));
        Ticks(40);
        Ablauf->Stoppe();
        // A failure is recorded without leaving the function, so the placing checks below still
        // run for the same input.
        for (const QString& m : MeldungsTexte())
            if (!IstDeutscheMeldung(m))
                ADD_FAILURE() << event << ": " << m.toStdString();
        EXPECT_TRUE(InnerhalbDesSchirms(Ansicht.Rahmen)) << event;
        for (const QRect& lampe : Ansicht.Lampen)
            EXPECT_TRUE(InnerhalbDesSchirms(lampe)) << event;
        if (Ansicht.FruehstarterSichtbar) {
            EXPECT_LE(Ansicht.Fruehstarter.Hoehe, 1000) << event;
        }
        return 0;
    };
    // The fixed seed repeats the same series of mutations. The word list holds attribute
    // beginnings next to extreme numbers, so that large values land where a position, size or time
    // is read.
    TFuzzMutator mutator(20261217u,
                         {"<framepos x=\"", "<ampelpos nr=\"1\" x=\"", "<fruehstarter fh=\"",
                          "<ampel nr=\"all\" value=\"red\" takt=\"", "<wait time=\"", "w=\"",
                          "h=\"", "2147483647", "-2147483648", "99999", "auto", "\"", "/>",
                          "<start>", "<one>", "&#0;", "9", "99"},
                         64 * 1024);
    const int gelaufen =
        FuttereFuzzZiel(ziel, corpus, mutator, 1500, std::chrono::milliseconds(4000));
    // Asks only for as many runs as the corpus has files, not for the 1500, because a slow machine
    // may use up the four seconds first.
    EXPECT_GE(gelaufen, int(corpus.size()));
    std::printf("StartampelFuzz: %d Eingaben\n", gelaufen);
}
