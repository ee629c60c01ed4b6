/*
 * Finds which other rows' times are tied to one row's start or arrival, as pairs of row index and
 * flag. CopieConcatenate rejects a row out of range, then hands over to one of two helpers, which
 * rely on the list's order and change nothing in it.
 */
#include "timing/catena_prove.h"

namespace {

int primoCO(const std::vector<ProvaInCatena> &prove, int da)
{
    for (int i = da; i < int(prove.size()); ++i)
        if (prove[i].tipo == TipoProva::CO) return i;
    return -1;
}

std::vector<CopiaConcatenata> copieDellaPartenza(const std::vector<ProvaInCatena> &prove, int p)
{
    std::vector<CopiaConcatenata> copie;
    // Row 0 stops here, so p - 1 below is a valid index.
    if (p == 0 || !prove[p].concatenata) return copie;
    if (prove[p].tipo == TipoProva::CO) {
        int k = p - 1;
        while (k >= 0 && prove[k].tipo != TipoProva::CO) --k;
        // Without an earlier time control there is nothing this one is chained to: the start must
        // not spill into an unrelated test.
        if (k < 0) return copie;
        copie.push_back({k, true});
        // With rows CO, PA, PA, CO and p = 3, k is 0: the result is {0, true}, then {1, false} if
        // row 1 is chained. Two adjacent time controls give k + 1 == p, which would name the row
        // itself.
        if (k + 1 != p && prove[k + 1].concatenata) copie.push_back({k + 1, false});
        return copie;
    }
    copie.push_back({p - 1, true});
    const int co = primoCO(prove, p + 1);
    // Only the nearest later time control counts: an unchained one ends the search.
    if (co >= 0 && prove[co].concatenata) copie.push_back({co, false});
    return copie;
}

std::vector<CopiaConcatenata> copieDellArrivo(const std::vector<ProvaInCatena> &prove, int p)
{
    std::vector<CopiaConcatenata> copie;
    const int q = p + 1;
    if (q >= int(prove.size())) return copie;
    if (prove[p].tipo == TipoProva::CO) {
        if (prove[q].concatenata) copie.push_back({q, false});
        // When q is itself a time control, the line above has dealt with it; searching from q
        // would add it twice.
        if (prove[q].tipo != TipoProva::CO) {
            const int co = primoCO(prove, q);
            if (co >= 0 && prove[co].concatenata) copie.push_back({co, false});
        }
    } else if (prove[q].concatenata && prove[q].tipo != TipoProva::CO) {
        copie.push_back({q, false});
    }
    return copie;
}

} // namespace

std::vector<CopiaConcatenata> CopieConcatenate(const std::vector<ProvaInCatena> &prove, int riga,
                                               bool arrivo)
{
    if (riga < 0 || riga >= int(prove.size())) return {};
    return arrivo ? copieDellArrivo(prove, riga) : copieDellaPartenza(prove, riga);
}
