// A program object whose Qt properties become script properties.
#pragma once

#include <QObject>

namespace lwtest {

class PublishedObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Runde MEMBER runde)
    Q_PROPERTY(QString FahrerName READ fahrerName)
    Q_PROPERTY(double TopSpeed MEMBER topSpeed)
    Q_PROPERTY(bool Aktiv MEMBER aktiv)
public:
    int runde = 12;
    double topSpeed = 3.5;
    bool aktiv = false;
    QString fahrerName() const { return QStringLiteral("Anna"); }
};

} // namespace lwtest
