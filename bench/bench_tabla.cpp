// Runs every figure of the benchmark on the programs and on the bare client, in
// alternating runs of the same invocation, and prints one table: medians with
// their interquartile range and the ratio of the two. scripts/bench prepares the
// folders and calls it.
//   bench_tabla --bin DIR --vantero DIR --grande DIR --mediano DIR [--remota DIR]
//               [--vantero-triple DIR --triple DIR --etiqueta-triple 150k] [--electronica DIR]
//               [--base-trabajo FDB] [--rondas R] [--veces N] [--solo-arranque 1]
//               [--solo-autorizacion 1]
//               [--etiquetas CLIENTES_MEDIANO,CLIENTES_GRANDE,COMPROBANTES_MEDIANO,COMPROBANTES_GRANDE]
#include "Medicion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Salida
{
    std::vector<std::string> lineas;
    long picoKiB = 0;
    bool ok = false;
};

// Runs a program with its output on a pipe; its peak resident size from the kernel.
Salida correr(const std::vector<std::string> &argumentos, double *inicio = nullptr)
{
    Salida salida;
    int tubo[2];
    if (pipe(tubo) != 0)
        return salida;
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    std::vector<char *> argv;
    for (const std::string &a : argumentos)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (inicio)
        *inicio = medicion::ahoraMs();
    const int error = posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    if (error != 0) {
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(error));
        close(tubo[0]);
        return salida;
    }
    std::string texto;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(tubo[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        texto.append(buffer, static_cast<std::size_t>(n));
    }
    close(tubo[0]);
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    salida.picoKiB = uso.ru_maxrss;
    salida.ok = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    if (!salida.ok)
        std::fprintf(stderr, "%s %s failed (status %d)\n", argv[0], argumentos.size() > 1 ? argv[1] : "",
                     estado);
    std::istringstream lector(texto);
    for (std::string linea; std::getline(lector, linea);)
        salida.lineas.push_back(linea);
    return salida;
}

// The values after a word at the start of each line, the n-th of them.
std::vector<double> valores(const Salida &salida, const std::string &palabra, int n = 0)
{
    std::vector<double> v;
    for (const std::string &linea : salida.lineas) {
        std::istringstream campos(linea);
        std::string primera;
        campos >> primera;
        if (primera != palabra)
            continue;
        double x = 0;
        for (int i = 0; i <= n && (campos >> x); ++i)
            if (i == n)
                v.push_back(x);
    }
    return v;
}

struct Resumen
{
    double mediana = 0, bajo = 0, alto = 0;
    std::size_t n = 0;
};

Resumen resumir(std::vector<double> v)
{
    Resumen r;
    r.n = v.size();
    if (v.empty())
        return r;
    std::sort(v.begin(), v.end());
    const auto cuantil = [&v](double q) {
        const double pos = q * static_cast<double>(v.size() - 1);
        const auto i = static_cast<std::size_t>(pos);
        const double f = pos - static_cast<double>(i);
        return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
    };
    r.mediana = cuantil(0.5);
    r.bajo = cuantil(0.25);
    r.alto = cuantil(0.75);
    return r;
}

std::string cifra(double x)
{
    char texto[32];
    if (x >= 100)
        std::snprintf(texto, sizeof texto, "%.0f", x);
    else if (x >= 10)
        std::snprintf(texto, sizeof texto, "%.1f", x);
    else if (x >= 1)
        std::snprintf(texto, sizeof texto, "%.2f", x);
    else
        std::snprintf(texto, sizeof texto, "%.3f", x);
    return texto;
}

std::string celda(const Resumen &r, const char *unidad)
{
    if (r.n == 0)
        return "–";
    return cifra(r.mediana) + " " + unidad + " (" + cifra(r.bajo) + "–" + cifra(r.alto) + ")";
}

struct Opciones
{
    std::string bin, vantero, grande, mediano, remota, baseTrabajo;
    // A folder in the electronic regime against the local stand-in of ARCA's services.
    std::string electronica;
    // Start-up again on three times the large set: what grows with the data shows there.
    std::string vanteroTriple, triple, etiquetaTriple = "3×";
    bool soloArranque = false;
    bool soloAutorizacion = false;
    int rondas = 4;
    int veces = 10;
    std::vector<std::string> etiquetas{"5k", "50k", "0.1M", "1M"};
};

struct Fila
{
    std::string figura;
    std::string unidad;
    std::vector<double> programa, cliente;
    // Rows read by each side, summed over its samples.
    double filasPrograma = 0, filasCliente = 0;
    bool mismasFilas() const { return filasPrograma == filasCliente; }
};

double suma(const std::vector<double> &v)
{
    double total = 0;
    for (double x : v)
        total += x;
    return total;
}

class Tabla
{
public:
    explicit Tabla(Opciones o) : m_o(std::move(o)) {}

    // One figure: the same work on both sides, alternating which goes first.
    // porProceso: the work gives one sample a process (what happens once after
    // start-up); each run then starts N processes instead of one.
    void medir(const std::string &figura, const std::string &trabajo, const std::string &carpeta,
               int columna = 0, const char *unidad = "ms", bool porProceso = false)
    {
        medirAmbas(figura, {}, trabajo, carpeta, columna, unidad, porProceso);
    }

    // The clock and, on a row of its own from the same samples, the processor time
    // (which a busy machine disturbs less).
    void medirConProceso(const std::string &figura, const std::string &trabajo, const std::string &carpeta)
    {
        medirAmbas(figura, figura + ", processor time", trabajo, carpeta, 0, "ms", false);
    }

    void medirAmbas(const std::string &figura, const std::string &figuraProceso, const std::string &trabajo,
                    const std::string &carpeta, int columna, const char *unidad, bool porProceso)
    {
        std::fprintf(stderr, "  %s\n", figura.c_str());
        Fila fila{figura, unidad, {}, {}};
        Fila proceso{figuraProceso, unidad, {}, {}};
        const std::string veces = std::to_string(m_o.veces);
        for (int r = 0; r < m_o.rondas; ++r) {
            for (int lado = 0; lado < 2; ++lado) {
                const bool programa = (lado + r) % 2 == 0;
                const std::string exe = m_o.bin + (programa ? "/bench_programa" : "/bench_cliente");
                for (int p = 0; p < (porProceso ? m_o.veces : 1); ++p) {
                    const Salida s = correr({exe, trabajo, carpeta, porProceso ? "1" : veces});
                    const auto v = valores(s, "muestra", columna);
                    auto &destino = programa ? fila.programa : fila.cliente;
                    destino.insert(destino.end(), v.begin(), v.end());
                    (programa ? fila.filasPrograma : fila.filasCliente) += suma(valores(s, "filas"));
                    if (!figuraProceso.empty()) {
                        const auto cpu = valores(s, "muestra", 1);
                        auto &otro = programa ? proceso.programa : proceso.cliente;
                        otro.insert(otro.end(), cpu.begin(), cpu.end());
                        (programa ? proceso.filasPrograma : proceso.filasCliente) +=
                            suma(valores(s, "filas"));
                    }
                }
            }
        }
        m_filas.push_back(std::move(fila));
        if (!figuraProceso.empty())
            m_filas.push_back(std::move(proceso));
    }

    // Exec to the first paint of Vantero's window, by the clock and in processor time
    // (which a busy machine disturbs less), and its peak resident size; the bare
    // client reads what the data module reads at start-up.
    void arranque(const std::string &vantero, const std::string &datos, const std::string &escala)
    {
        std::fprintf(stderr, "  start-up (%s)\n", escala.c_str());
        Fila tiempo{"`Vantero` start-up, " + escala + " (exec → window painted)", "ms", {}, {}};
        Fila proceso{"`Vantero` start-up, " + escala + ", processor time", "ms", {}, {}};
        Fila memoria{"`Vantero` start-up, " + escala + ", peak resident size", "MiB", {}, {}};
        const int corridas = std::max(3, m_o.rondas * 2);
        for (int r = 0; r < corridas; ++r) {
            for (int lado = 0; lado < 2; ++lado) {
                const bool programa = (lado + r) % 2 == 0;
                double inicio = 0;
                const Salida s = programa ? correr({vantero + "/Vantero"}, &inicio)
                                          : correr({m_o.bin + "/bench_cliente", "arranque", datos}, &inicio);
                const char *marca = programa ? "pintado" : "listo";
                const auto fin = valores(s, marca);
                const auto cpu = valores(s, marca, 1);
                if (fin.empty() || cpu.empty())
                    continue;
                (programa ? tiempo.programa : tiempo.cliente).push_back(fin.front() - inicio);
                (programa ? proceso.programa : proceso.cliente).push_back(cpu.front());
                (programa ? memoria.programa : memoria.cliente)
                    .push_back(static_cast<double>(s.picoKiB) / 1024.0);
            }
        }
        m_filas.push_back(std::move(tiempo));
        m_filas.push_back(std::move(proceso));
        m_filas.push_back(std::move(memoria));
    }

    void escrituraForzada(bool forzada)
    {
        if (m_o.baseTrabajo.empty())
            return;
        correr({"/usr/bin/env", "gfix", "-user", "SYSDBA", "-write", forzada ? "sync" : "async",
                m_o.baseTrabajo});
    }

    void todo()
    {
        const auto &e = m_o.etiquetas;
        if (m_o.soloAutorizacion) {
            autorizacion();
            return;
        }
        arranque(m_o.vantero, m_o.grande, e[1] + " customers");
        if (!m_o.triple.empty())
            arranque(m_o.vanteroTriple, m_o.triple, m_o.etiquetaTriple + " customers");
        if (m_o.soloArranque)
            return;
        medir("memory of the two cached lists (vs raw values)", "listas", m_o.grande, 0, "MiB");
        medir("customer search opens (" + e[0] + " customers)", "busqueda", m_o.mediano);
        medir("customer search opens (" + e[1] + " customers)", "busqueda", m_o.grande);
        medir("customer search, first showing after start-up (" + e[1] + " customers)", "busquedaPrimera",
              m_o.grande, 0, "ms", true);
        medir("`Marquel` filter by number", "numero", m_o.grande);
        medir("`Marquel` filter by customer", "cliente", m_o.grande);
        medir("`Marquel` Down arrow (next invoice and its lines)", "abajo", m_o.grande);
        medir("`Marquel` first screen (" + e[2] + " vouchers)", "primera", m_o.mediano);
        medir("`Marquel` first screen (" + e[3] + " vouchers)", "primera", m_o.grande);
        medir("`Marquel` dates, last month (" + e[2] + " vouchers)", "mes", m_o.mediano);
        medir("`Marquel` dates, last month (" + e[3] + " vouchers)", "mes", m_o.grande);
        medir("`Marquel` dates, last 2.5 years (" + e[3] + " vouchers)", "largo", m_o.grande);
        escrituraForzada(false);
        medir("save of 10 lines, processor time (forced writes off)", "grabar", m_o.grande, 1);
        escrituraForzada(true);
        medir("save of 10 lines (forced writes on)", "grabar", m_o.grande);
        medir("annul and reissue an invoice of 24 lines (forced writes on)", "reemitir", m_o.grande);
        if (!m_o.remota.empty())
            medir("save of 24 lines over a loopback server", "grabar24", m_o.remota);
        autorizacion();
    }

    // Rows: the measured vouchers holding a CAE in the database, counted by each side.
    void autorizacion()
    {
        if (!m_o.electronica.empty())
            medirConProceso("authorization round trip against the local stand-in of ARCA (forced writes on; "
                            "after a warm-up voucher: login and TLS set-up not counted)",
                            "autorizar", m_o.electronica);
    }

    void imprimir() const
    {
        std::printf("| figure | programs | bare client | ratio |\n|---|---|---|---|\n");
        for (const Fila &f : m_filas) {
            const Resumen p = resumir(f.programa);
            const Resumen c = resumir(f.cliente);
            std::string razon = "–";
            if (p.n > 0 && c.n > 0 && c.mediana > 0) {
                char texto[32];
                std::snprintf(texto, sizeof texto, "%.2f", p.mediana / c.mediana);
                razon = texto;
            }
            std::printf("| %s | %s | %s | %s |\n", f.figura.c_str(), celda(p, f.unidad.c_str()).c_str(),
                        celda(c, f.unidad.c_str()).c_str(), razon.c_str());
        }
        for (const Fila &f : m_filas)
            if (!f.mismasFilas())
                std::printf(
                    "\nNot the same work: for \"%s\" the programs read %.0f rows, the bare client %.0f.\n",
                    f.figura.c_str(), f.filasPrograma, f.filasCliente);
        std::fflush(stdout);
    }

    // Every figure measured on both sides, over the same rows.
    bool completa() const
    {
        return std::all_of(m_filas.begin(), m_filas.end(), [](const Fila &f) {
            return !f.programa.empty() && !f.cliente.empty() && f.mismasFilas();
        });
    }

private:
    Opciones m_o;
    std::vector<Fila> m_filas;
};

} // namespace

int main(int argc, char **argv)
{
    Opciones o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string clave = argv[i], valor = argv[i + 1];
        if (clave == "--bin")
            o.bin = valor;
        else if (clave == "--vantero")
            o.vantero = valor;
        else if (clave == "--grande")
            o.grande = valor;
        else if (clave == "--mediano")
            o.mediano = valor;
        else if (clave == "--vantero-triple")
            o.vanteroTriple = valor;
        else if (clave == "--triple")
            o.triple = valor;
        else if (clave == "--solo-arranque")
            o.soloArranque = valor == "1";
        else if (clave == "--solo-autorizacion")
            o.soloAutorizacion = valor == "1";
        else if (clave == "--etiqueta-triple")
            o.etiquetaTriple = valor;
        else if (clave == "--remota")
            o.remota = valor;
        else if (clave == "--electronica")
            o.electronica = valor;
        else if (clave == "--base-trabajo")
            o.baseTrabajo = valor;
        else if (clave == "--rondas")
            o.rondas = std::max(1, std::atoi(valor.c_str()));
        else if (clave == "--veces")
            o.veces = std::max(1, std::atoi(valor.c_str()));
        else if (clave == "--etiquetas") {
            std::vector<std::string> e;
            std::istringstream partes(valor);
            for (std::string parte; std::getline(partes, parte, ',');)
                e.push_back(parte);
            if (e.size() == 4)
                o.etiquetas = e;
        } else {
            std::fprintf(stderr, "unknown option %s\n", clave.c_str());
            return 2;
        }
    }
    if (o.bin.empty() || o.vantero.empty() || o.grande.empty() || o.mediano.empty()) {
        std::fprintf(stderr, "usage: %s --bin DIR --vantero DIR --grande DIR --mediano DIR [...]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Vantero prints the clock at its first paint and ends.
    setenv("FACTURACION_MEDIR_ARRANQUE", "1", 1);
    Tabla tabla(o);
    tabla.todo();
    tabla.imprimir();
    return tabla.completa() ? 0 : 1;
}
