// Small reading and writing steps shared by the session documents (internal to the UObject*
// session files). They apply the reading rules of the session documents: a missing text or flag
// keeps its field, a missing or non-numeric integer gives 0.
#pragma once

#include "core/UXMLHelper.h"

#include <QString>

namespace sessionxml {

inline QString K(const char* name)
{
    return QString::fromLatin1(name);
}

inline QString K(const char* name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

// Root values.
inline void LeseText(TXMLHelper& x, const QString& name, QString& ziel)
{
    QString w;
    if (x.GetValue(name, w))
        ziel = w;
}

inline void LeseBool(TXMLHelper& x, const QString& name, bool& ziel)
{
    bool w = false;
    if (x.GetValueBool(name, w))
        ziel = w;
}

inline void LeseInt(TXMLHelper& x, const QString& name, qint32& ziel)
{
    int w = 0;
    x.GetValueInt(name, w);
    ziel = w;
}

// Integers kept in a byte: a value outside 0..255 becomes 255 rather than wrapping into a
// meaningful small number.
inline quint8 AlsByte(int wert)
{
    return (wert < 0 || wert > 255) ? quint8(255) : quint8(wert);
}

inline void LeseByte(TXMLHelper& x, const QString& name, quint8& ziel)
{
    int w = 0;
    x.GetValueInt(name, w);
    ziel = AlsByte(w);
}

// Children of the current element.
inline void LeseSubText(TXMLHelper& x, const QString& name, QString& ziel)
{
    QString w;
    if (x.GetSubValue(name, w))
        ziel = w;
}

inline void LeseSubBool(TXMLHelper& x, const QString& name, bool& ziel)
{
    bool w = false;
    if (x.GetSubValueBool(name, w))
        ziel = w;
}

// A missing child keeps the field; one that is there but no number gives 0.
inline void LeseSubInt(TXMLHelper& x, const QString& name, qint32& ziel)
{
    QString text;
    if (!x.GetSubValue(name, text))
        return;
    int w = 0;
    ziel = XMLTextZuInt(text, w) ? w : 0;
}

// Attributes of the last node (found by the caller).
inline void LeseAttrText(TXMLHelper& x, const QString& name, QString& ziel)
{
    x.GetAttribute(name, ziel);
}

inline void LeseAttrBool(TXMLHelper& x, const QString& name, bool& ziel)
{
    x.GetAttributeBool(name, ziel);
}

inline void LeseAttrInt(TXMLHelper& x, const QString& name, qint32& ziel)
{
    int w = 0;
    x.GetAttributeInt(name, w);
    ziel = w;
}

} // namespace sessionxml
