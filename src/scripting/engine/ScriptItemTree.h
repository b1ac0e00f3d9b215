// The description of what a script can use, as an XML item tree for the editor's class
// tree: the branches "Classes", "Functions" (grouped by category), "Types" and "Variables"
// (objects, variables and constants), each item with its display text in the attribute
// "text".
#pragma once

#include <QString>

namespace lwscript {

class TfsScript;
class Registry;

// The global unit's items and, when `script` is given, the items its host registered and
// those of its compiled script (routines, global variables, constants).
QString itemTreeXml(const TfsScript* script);
// The items of one unit alone.
QString itemTreeXml(const Registry& unit);

} // namespace lwscript
