// The script module of database queries: the functions newQuery, newQueryStat and newQueryAnw
// (category "DB") and the classes TZQuery, TField and TParam. Every script host attaches one.
//
// The queries of a run use the run's own connections (TfsDbVerbindungen), opened on the run's
// thread when the first query is made, so scripts never share a connection with the window
// thread. When the module goes (the host prepares the next run or is freed), its queries let go
// of their result sets and the connections are closed; a query the script still holds is then
// an empty shell that raises a script error when used.
//
// Threading: the module belongs to its host and is used by the thread that runs the host's
// script; it is destroyed on that thread too.
#pragma once

#include "scripting/UfsDbVerbindungen.h"
#include "scripting/engine/TfsScript.h"

#include <QPointer>

#include <vector>

class TZQuery;

class TFunctions : public lwscript::TfsRTTIModule
{
public:
    explicit TFunctions(lwscript::TfsScript* script);
    ~TFunctions() override;

    // Ends the run's database work: every query of the run lets go, the connections close.
    void SchliesseVerbindungen();

private:
    lwscript::Value NeueQuery(lwscript::CallContext& c, TfsDbVerbindungen::Art art);

    TfsDbVerbindungen m_Verbindungen;
    std::vector<QPointer<TZQuery>> m_Queries;
};
