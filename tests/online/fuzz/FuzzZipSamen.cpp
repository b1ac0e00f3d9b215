// Writes the seed packages of the ZIP fuzz target into the folder named on the command line.
#include "ZipFuzzSamen.h"
#include "common/FuzzSamen.h"

int main(int argc, char** argv)
{
    return SchreibeFuzzSamen(argc, argv, ZipFuzzSamen(), QStringLiteral(".zip"));
}
