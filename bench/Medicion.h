#pragma once

// What both sides of a measurement share: which work each figure is, the values
// it works on, and how a sample is reported to bench_tabla.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace medicion {

inline double ahoraMs(clockid_t reloj = CLOCK_MONOTONIC)
{
    timespec t{};
    clock_gettime(reloj, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double cpuMs()
{
    return ahoraMs(CLOCK_PROCESS_CPUTIME_ID);
}

// One sample: wall milliseconds (or MiB) and, for stores, processor milliseconds.
inline void muestra(double valor, double cpu = -1)
{
    if (cpu < 0)
        std::printf("muestra %.4f\n", valor);
    else
        std::printf("muestra %.4f %.4f\n", valor, cpu);
    std::fflush(stdout);
}

// The rows a sample read, summed by bench_tabla on each side: both sides must
// have read the same rows for their times to be compared.
inline void filas(std::size_t n)
{
    std::printf("filas %zu\n", n);
}

// The i-th invoice number and customer the filters ask for: the same on both
// sides, low enough to exist in the smallest data set.
inline std::int64_t numeroFiltrado(int i)
{
    return 1 + (static_cast<std::int64_t>(i) * 7919) % 2000;
}
inline std::int64_t clienteFiltrado(int i)
{
    return 1 + (static_cast<std::int64_t>(i) * 7919) % 400;
}
constexpr int SucursalFiltrada = 1;

// The date filters, over the four years the data sets span (2021 to 2024): the
// last month, and a long range given only its start.
struct Fecha
{
    int anio, mes, dia;
};
constexpr Fecha MesDesde{2024, 12, 1};
constexpr Fecha MesHasta{2024, 12, 31};
constexpr Fecha LargoDesde{2022, 6, 1};

// Stores: customer 1, letter A; saves go to branch 1, reissues to branch 2.
constexpr int ClaveContadorGrabar = 101;
constexpr int ClaveContadorReemitir = 102;
constexpr int SucursalReemitir = 2;
// Lines of the list fetched at once, as the annulment window's list does.
constexpr int LoteLista = 256;

// Authorization: a Factura B to an anonymous final consumer, 300,00 and 21 % IVA, on
// the electronic point of sale scripts/bench enables; both sides go on one series, so
// each finds the other's vouchers on record as ARCA has them.
constexpr int PuntoVentaElectronico = 3;
constexpr int CbteTipoElectronico = 6;
constexpr std::int64_t NetoElectronico = 30000;
constexpr std::int64_t IvaElectronico = 6300;

inline std::string numeroElectronico(int ptoVta, std::int64_t numero)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%05d-%08lld", ptoVta, static_cast<long long>(numero));
    return texto;
}

inline std::string numeroAlmacenado(int sucursal, std::int64_t numero)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "%04d-%08lld", sucursal, static_cast<long long>(numero));
    return texto;
}

} // namespace medicion
