// The Control Unit emulator on a pseudo-terminal: a TCuEinheit answering from the unit's side
// of an openpty pair. The program opens Pfad() like any serial port.
//
// The emulator keeps the terminal side open itself, so the port survives the program closing
// and reopening it. The program is given a link of the emulator's own to the terminal, never
// the terminal's number: a number freed when a unit is unplugged goes to the next
// pseudo-terminal made on the machine (another test program's emulator too), and a link that
// reconnects by that number would take it. An optional symlink points at the terminal as well
// while the emulator lives.
//
// Threading: one reader thread of its own, at real-time priority like the program's cycle
// threads, serves the pseudo-terminal; the unit (Einheit()) may be changed from any thread
// meanwhile. Stop() or the destructor ends the thread.
#pragma once

#include "CuEinheit.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TCuPtyEmulator
{
public:
    explicit TCuPtyEmulator(tCuGeraeteArt art = tCuGeraeteArt::ControlUnit,
                            const QString& symlink = QString());
    ~TCuPtyEmulator();
    TCuPtyEmulator(const TCuPtyEmulator&) = delete;
    TCuPtyEmulator& operator=(const TCuPtyEmulator&) = delete;

    // False when no pseudo-terminal could be made (Fehler() says why).
    bool Laeuft() const { return m_Master >= 0; }
    QString Fehler() const { return m_Fehler; }
    // The emulator's own link to its terminal, a new one each time it is plugged in.
    QString Pfad() const { return m_Pfad; }
    QString Symlink() const { return m_Symlink; }
    TCuEinheit& Einheit() { return m_Einheit; }
    // Paces the line as a real serial line at this rate (8N1: ten bits a byte): the unit
    // answers when the host's bytes would have arrived, and its answer takes its wire time.
    // 0 (the default) answers at once.
    void SetzeBaudrate(int baud) { m_Baud = baud; }
    // Polls the program sent again before the emulator had answered the one before (it gave
    // up on that answer: a pass in it is lost to the program). Only a stalled emulator causes
    // them; a test that loses a pass names them.
    int SpaeteAntworten() const { return m_SpaeteAntworten.load(); }
    void Stop();
    // The line is killed as when the unit's cable is pulled or the emulator process dies: the
    // unit's side of the pseudo-terminal is closed (the program's side hangs up), the
    // terminal's path and the symlink are gone. A new emulator with the same symlink brings
    // the line back under the same path.
    void Trenne();
    // The cable pulled: the line hangs up and its paths go as with Trenne, but the unit stays
    // and times on (passes meanwhile wait in its queue). Anstecken plugs it back: a new
    // pseudo-terminal, under the symlink again (`gleicherPfad`) or only under a new Pfad().
    // False when no pseudo-terminal could be made.
    void Abstecken();
    bool Anstecken(bool gleicherPfad);
    // A fault of the line: every answer passes through it before it goes out (bytes garbled,
    // lost or added; an empty result answers nothing). Empty: the line is clean.
    void SetzeLeitung(std::function<QByteArray(QByteArray)> stoerung);
    // A line that may also cut an answer: its pieces go out one after another, each once its
    // Vorher (run on the emulator's thread: a pause, a gate, WarteAufBefehl) has returned.
    struct tStueck
    {
        QByteArray Bytes;
        std::function<void()> Vorher;
    };
    void SetzeStueckLeitung(std::function<std::vector<tStueck>(QByteArray)> stoerung);
    // For a piece's Vorher: waits until the program has written its next command (at most
    // `ms`), which the emulator reads after the piece.
    bool WarteAufBefehl(int ms);

private:
    void Lauf();
    void Schreibe(const QByteArray& bytes);
    bool Oeffne(const QString& symlink);

    TCuEinheit m_Einheit;
    int m_Master = -1;
    int m_Terminal = -1;
    QTemporaryDir m_Links; // the emulator's own links
    int m_Steckungen = 0;
    QString m_Pfad;
    QString m_Symlink;
    QString m_SymlinkWunsch; // the symlink asked for, kept while unplugged
    QString m_Fehler;
    std::mutex m_LeitungSperre;
    std::function<std::vector<tStueck>(QByteArray)> m_Leitung;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Baud{0};
    std::atomic<int> m_SpaeteAntworten{0};
    std::thread m_Thread;
};
