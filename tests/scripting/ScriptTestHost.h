// A script host with a small test module: Print collects output, and a few functions,
// objects and classes stand for what the program's modules register.
#pragma once

#include "scripting/engine/TfsScript.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>

namespace lwtest {

class TestModule : public lwscript::TfsRTTIModule
{
public:
    explicit TestModule(lwscript::TfsScript* s);
    QStringList out;
    int counter = 0;
    QObject obj;
    QObject child;
    std::map<QString, std::unique_ptr<QObject>> items;
};

struct TestHost
{
    lwscript::TfsScript script;
    std::unique_ptr<TestModule> module = std::make_unique<TestModule>(&script);
    QString output() const { return module->out.join(QLatin1Char('|')); }
};

} // namespace lwtest
