// Writes the seed workbooks of the .xls fuzz target into the folder named on the command line.
#include "XlsFuzzSamen.h"
#include "common/FuzzSamen.h"

int main(int argc, char** argv)
{
    return SchreibeFuzzSamen(argc, argv, XlsFuzzSamen(), QStringLiteral(".xls"));
}
