#pragma once

#include <optional>

// The service's id of an IVA rate (AlicIva/Id): 0 % 3, 2.5 % 9, 5 % 8, 10.5 % 4,
// 21 % 5, 27 % 6.
class AlicuotaIva
{
public:
    // Empty for a rate the service does not know.
    static std::optional<int> Id(double tasaPorcentaje);
    // The rate in percent of an id; empty for an id the service does not give.
    static std::optional<double> Tasa(int id);
};
