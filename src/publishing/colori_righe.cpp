#include "publishing/colori_righe.h"

#include <vector>

namespace {
std::vector<quint32> &colori()
{
    static std::vector<quint32> c;
    return c;
}
} // namespace

void DimensionaColoriRighe(int righe)
{
    // One more entry than rows, as the list has always had; growing keeps what is there.
    if (righe + 1 > int(colori().size())) colori().resize(size_t(righe + 1), 0);
}

quint32 ColoreRiga(int indice)
{
    return indice >= 0 && indice < int(colori().size()) ? colori()[size_t(indice)] : 0;
}

bool MemorizzaColoreRiga(int numeroRiga, quint32 colore)
{
    if (numeroRiga < 1 || numeroRiga > int(colori().size())) return false;
    colori()[size_t(numeroRiga - 1)] = colore;
    return true;
}
