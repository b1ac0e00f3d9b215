// Writes the seed rows of the series-row fuzz target into the folder named on the command line.
#include "SerieFuzzSamen.h"
#include "common/FuzzSamen.h"

int main(int argc, char** argv)
{
    return SchreibeFuzzSamen(argc, argv, SerieFuzzSamen(QStringLiteral(LW_SERIE_GOLDEN)),
                             QStringLiteral(".xml"));
}
