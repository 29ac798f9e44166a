#include "AlicuotaIva.h"

#include <cmath>

namespace {

struct Alicuota
{
    int decimas;
    int id;
};
constexpr Alicuota alicuotas[] = {{0, 3}, {25, 9}, {50, 8}, {105, 4}, {210, 5}, {270, 6}};

} // namespace

std::optional<int> AlicuotaIva::Id(double tasaPorcentaje)
{
    // Rates travel as doubles: compared in tenths of a percent, which every known rate is.
    const double decimas = tasaPorcentaje * 10;
    for (const Alicuota &a : alicuotas) {
        if (std::fabs(decimas - a.decimas) < 1e-6)
            return a.id;
    }
    return std::nullopt;
}

std::optional<double> AlicuotaIva::Tasa(int id)
{
    for (const Alicuota &a : alicuotas) {
        if (a.id == id)
            return a.decimas / 10.0;
    }
    return std::nullopt;
}
