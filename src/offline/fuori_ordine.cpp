#include "offline/fuori_ordine.h"

#include <algorithm>

std::vector<bool> FuoriOrdine(const std::vector<qint64> &u)
{
    const size_t n = u.size();
    std::vector<bool> fuori(n, false);
    if (n < 2) return fuori;
    std::vector<qint64> valori = u;
    std::sort(valori.begin(), valori.end());
    valori.erase(std::unique(valori.begin(), valori.end()), valori.end());
    const size_t m = valori.size();
    std::vector<size_t> rango(n);
    for (size_t i = 0; i < n; ++i)
        rango[i] = size_t(std::lower_bound(valori.begin(), valori.end(), u[i]) - valori.begin()) + 1;
    // The longest run ending at each time (over ranks up to its own) and starting at it (over
    // ranks from its own), each by a tree of maxima over the ranks.
    const auto lunghezze = [&](bool indietro) {
        std::vector<int> albero(m + 1, 0), l(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t i = indietro ? n - 1 - k : k;
            const size_t r = indietro ? m + 1 - rango[i] : rango[i];
            int migliore = 0;
            for (size_t j = r; j > 0; j -= j & (~j + 1)) migliore = std::max(migliore, albero[j]);
            l[i] = migliore + 1;
            for (size_t j = r; j <= m; j += j & (~j + 1)) albero[j] = std::max(albero[j], l[i]);
        }
        return l;
    };
    const std::vector<int> fino = lunghezze(false), da = lunghezze(true);
    const int lunga = *std::max_element(fino.begin(), fino.end());
    std::vector<int> quante(size_t(lunga) + 1, 0);
    for (size_t i = 0; i < n; ++i)
        if (fino[i] + da[i] - 1 == lunga) ++quante[size_t(fino[i])];
    for (size_t i = 0; i < n; ++i)
        fuori[i] = fino[i] + da[i] - 1 != lunga || quante[size_t(fino[i])] != 1;
    return fuori;
}
