// A serial port of our own over termios: the Control Unit and lap-counter link and the
// scripts' serial object talk through it. Unlike QSerialPort it belongs to no thread, so one
// open port can pass from the pre-start thread to the Control Unit thread and back.
//
// A port is named by its device path ("/dev/ttyUSB0", also a symlink or a pseudo-terminal) or
// by its name below /dev ("ttyUSB0"). It is opened for reading and writing, exclusively, and
// put into raw mode. Each setter reads the line settings, changes its field and writes them
// back at once; setters on a closed port or with a value out of range change nothing.
//
// Time-outs are deadlines: a read of n bytes ends after 250 ms per byte + 500 ms, a write of
// n bytes after 10 ms per byte + the constant given to SetTimeouts (500 ms until then). A read
// that runs out of time returns true with fewer bytes than asked; callers compare the count.
// A read or write on a line that hung up (device unplugged, far end of a pseudo-terminal
// closed) fails at once and marks the port Aufgelegt: it waits on the descriptor, never spins.
// A cancel request (SetzeAbbruch) ends a waiting read or write at once, as a failure.
//
// Threading: not locked. One thread at a time uses a port; hand it over between threads only
// while neither is inside a call.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>

class TCuAbbruch;

class TComPort
{
public:
    TComPort() = default;
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    // Closes an open port first. False (and closed) when the device is missing, busy, no
    // terminal, or its settings cannot be written.
    bool Open(const QString& name);
    // Leaves the line at 1200 baud, 8 data bits, no parity, then closes.
    void Close();
    bool IstOffen() const { return m_Fd >= 0; }
    QString Name() const { return m_Name; }
    // "/dev/" + name unless the name is already a path.
    static QString GeraetePfad(const QString& name);

    // p: 0 none, 1 odd, 2 even, 3 mark, 4 space.
    bool SetParity(int p);
    // The standard rates from 50 to 57600 baud; any other value is ignored.
    bool SetBaudRate(int b);
    bool SetStopBits(int v); // 1 or 2
    bool SetByteSize(int v); // 5 to 8 (termios has no narrower characters)
    // The kernel sizes the tty queues itself; the value is kept for the caller only.
    void SetBufferSize(int n) { m_PufferGroesse = n; }
    void SetTimeouts(int c) { m_SchreibKonstante = c; }
    // Discards unsent output, then unread input.
    void ClearBuffer();
    // ClearBuffer, then the bytes. False when not every byte went out in time. With
    // `eingangLeeren` false only unsent output is discarded: what came in stays to be read.
    bool WriteString(QByteArrayView text, bool eingangLeeren = true);
    bool WriteByte(uint8_t b);
    // Reads up to n bytes into buffer; gelesen is how many came. False when the read itself
    // failed (port closed, line hung up, cancelled).
    bool ReadBytes(char* buffer, int n, int& gelesen);
    // The same with a deadline of its own (`ms`); with `abstandMs` >= 0 the read also ends
    // when, once bytes have come, no further byte follows within `abstandMs` (a frame that
    // broke off).
    bool ReadBytes(char* buffer, int n, int& gelesen, int ms, int abstandMs = -1);
    // Bytes that came and wait to be read; 0 when closed.
    int WartendeBytes() const;
    // The line hung up since the port was opened: every read and write fails until the port
    // is opened again.
    bool Aufgelegt() const { return m_Aufgelegt; }
    // Waiting reads and writes end when this request is set (nullptr: none). Not owned.
    void SetzeAbbruch(const TCuAbbruch* abbruch) { m_Abbruch = abbruch; }

    // The current line settings, -1 when closed or not representable.
    int BaudRate() const;
    int Parity() const;
    int StopBits() const;
    int ByteSize() const;
    int PufferGroesse() const { return m_PufferGroesse; }

    static constexpr int LeseProByteMs = 250;
    static constexpr int LeseKonstanteMs = 500;
    static constexpr int SchreibProByteMs = 10;

private:
    bool Schreibe(QByteArrayView daten);
    // Waits for `ereignis` on the port or for the cancel request: >0 ready, 0 time-out, <0
    // failed (error, hang-up, cancelled).
    int Warte(short ereignis, int ms);

    int m_Fd = -1;
    bool m_Aufgelegt = false;
    const TCuAbbruch* m_Abbruch = nullptr;
    QString m_Name;
    int m_SchreibKonstante = 500;
    int m_PufferGroesse = 0;
};

// The serial ports of this machine in a stable order (natural order of their device paths),
// as device paths. Pseudo-terminals are not listed; a configured path is opened as given.
QStringList ListeComPorts();
