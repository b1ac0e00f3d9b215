// The script object "LwComPort" (class TLwComPort): a serial port of the script's own. Scripts
// may open only the serial ports of this machine: a port named "COMn" is the n-th port of the
// list (n from 1), any other name must be one of the listed ports (its device path or its name
// below /dev). A port that is not listed gives 0 and a line in the system log.
//
// The port is our termios port (TComPort), which belongs to no thread: it is opened, used and
// closed on the thread that runs the script and closed with the object at the latest.
#pragma once

#include "devices/cu/UComPort.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TLwComPort : public QObject
{
    Q_OBJECT
public:
    // ReadBytes reads into a buffer of this many bytes; larger requests are cut to it.
    static constexpr int LesePuffer = 101;

    // 1 when the port opened (then the four settings are applied; values the port does not
    // know are ignored by it), else 0.
    int OpenCOM(const QString& port, int baudrate, int parity, int stopBits, int byteSize);
    void CloseCOM();
    // Both buffers purged, then the text written (one byte per character, Latin-1).
    void SendString(const QString& text);
    // Up to `anzahl` bytes (at most LesePuffer); false when the read failed (port closed or
    // gone).
    bool ReadBytes(QString& text, int anzahl, int& gelesen);
    void Timeouts(int konstante) { m_Port.SetTimeouts(konstante); }
    void BufferSize(int groesse) { m_Port.SetBufferSize(groesse); }
    void ClearBuffer() { m_Port.ClearBuffer(); }

    const TComPort& Port() const { return m_Port; }

private:
    TComPort m_Port;
};

// The device path a script's port name stands for among `ports`; empty when it is not listed.
QString ScriptComPortPfad(const QString& name, const QStringList& ports);

// The list OpenCOM chooses from; ListeComPorts() unless a test installed its own source (an
// empty function puts the machine's list back). Set while no script runs.
void SetzeScriptComPortQuelle(std::function<QStringList()> quelle);
