/*
 * Lets a script open a serial port by COM number or device path and exchange Latin-1 text over it.
 * OpenCOM resolves the name against the current port list, so only a listed port can be opened,
 * and must succeed before text is sent or read. The list is the computer's own unless
 * SetzeScriptComPortQuelle has set another source.
 */
#include "scripting/UfsLwComPort.h"

#include "core/ULogFileHelper.h"

#include <QRegularExpression>

namespace {

std::function<QStringList()>& Quelle()
{
    // Created on first use, so it is ready even if called during static initialisation.
    static std::function<QStringList()> quelle;
    return quelle;
}

QStringList ComPorts()
{
    return Quelle() ? Quelle()() : ListeComPorts();
}

} // namespace

void SetzeScriptComPortQuelle(std::function<QStringList()> quelle)
{
    // An empty function brings back the computer's own list.
    Quelle() = std::move(quelle);
}

QString ScriptComPortPfad(const QString& name, const QStringList& ports)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString n = name.trimmed();
    const QRegularExpressionMatch m = com.match(n);
    if (m.hasMatch()) {
        // The number is a position in the list, not part of a device name: COM1 is entry 0, and
        // COM3 with two ports gives an empty path.
        const int index = m.captured(1).toInt() - 1;
        return index < ports.size() ? ports[index] : QString();
    }
    if (n.isEmpty())
        return {};
    const QString pfad = TComPort::GeraetePfad(n);
    return ports.contains(pfad) ? pfad : QString();
}

int TLwComPort::OpenCOM(const QString& port, int baudrate, int parity, int stopBits, int byteSize)
{
    const QString pfad = ScriptComPortPfad(port, ComPorts());
    if (pfad.isEmpty()) {
        LogSystem(QStringLiteral("LwComPort.OpenCOM: '%1' ist keine serielle Schnittstelle "
                                 "dieses Rechners")
                      .arg(port));
        return 0;
    }
    if (!m_Port.Open(pfad))
        return 0;
    m_Port.SetBaudRate(baudrate);
    m_Port.SetParity(parity);
    m_Port.SetStopBits(stopBits);
    m_Port.SetByteSize(byteSize);
    // Reports that the port was opened, not that the four settings were accepted.
    return 1;
}

void TLwComPort::CloseCOM()
{
    m_Port.Close();
}

void TLwComPort::SendString(const QString& text)
{
    m_Port.WriteString(text.toLatin1());
}

bool TLwComPort::ReadBytes(QString& text, int anzahl, int& gelesen)
{
    char puffer[LesePuffer];
    gelesen = 0;
    const bool ok = m_Port.ReadBytes(puffer, qBound(0, anzahl, LesePuffer), gelesen);
    // Bounded again because fromLatin1 takes a negative length as "up to the zero byte", and the
    // buffer has no guaranteed terminator.
    gelesen = qBound(0, gelesen, LesePuffer);
    text = QString::fromLatin1(puffer, gelesen);
    return ok;
}
