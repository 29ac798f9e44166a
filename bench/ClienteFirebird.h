#pragma once

// The least a client of the database can do: the Firebird client library called
// directly, each statement prepared once and executed again with new values, rows
// copied into one packed buffer. The benchmarks measure the programs against it,
// so that each figure has the database's own cost beside it.
#include <ibase.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace desnudo {

struct ErrorBase : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Rows as a client keeps them with nothing of its own around them: each value's
// bytes one after the other (numbers 8 bytes, dates 4, texts their UTF-8 bytes
// after a 2-byte length, a null as one byte).
struct Filas
{
    std::vector<char> datos;
    std::vector<std::uint32_t> inicio;
    std::size_t cantidad() const { return inicio.size(); }
    void vaciar()
    {
        datos.clear();
        inicio.clear();
    }
    void compactar()
    {
        datos.shrink_to_fit();
        inicio.shrink_to_fit();
    }
};

class Transaccion;

class Conexion
{
public:
    // "host/puerto:ruta" or a local path (embedded engine).
    Conexion(const std::string &base, const std::string &usuario, const std::string &clave);
    ~Conexion();
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;
    isc_db_handle *handle() { return &m_db; }

private:
    isc_db_handle m_db = 0;
};

class Transaccion
{
public:
    enum Tipo
    {
        // Read-only, read committed: the standing reads of a window see what others committed.
        Lectura,
        // Snapshot, wait, read-write: a store, as the programs start it.
        Escritura
    };
    Transaccion(Conexion &conexion, Tipo tipo);
    ~Transaccion();
    Transaccion(const Transaccion &) = delete;
    Transaccion &operator=(const Transaccion &) = delete;
    void iniciar();
    void confirmar();
    void deshacer();
    bool activa() const { return m_tr != 0; }
    isc_tr_handle *handle() { return &m_tr; }

private:
    Conexion &m_conexion;
    Tipo m_tipo;
    isc_tr_handle m_tr = 0;
};

class Sentencia
{
public:
    Sentencia(Conexion &conexion, Transaccion &transaccion, const std::string &sql);
    ~Sentencia();
    Sentencia(const Sentencia &) = delete;
    Sentencia &operator=(const Sentencia &) = delete;

    // Parameters by position, converted to the type the statement declares.
    void entero(int i, std::int64_t valor);
    void real(int i, double valor);
    void texto(int i, const std::string &valor);
    // Days since 1858-11-17, the database's own date count.
    void fecha(int i, std::int32_t dias);
    void nulo(int i);

    // A statement with rows: executes it and leaves its cursor open.
    void abrir();
    // The next row into the output buffers; false at the end.
    bool siguiente();
    // Every remaining row (at most `limite`) appended to `filas`; returns how many.
    std::size_t leer(Filas &filas, std::size_t limite = SIZE_MAX);
    // The current row appended to `filas`.
    void copiar(Filas &filas) const;
    void cerrar();
    // A statement without a cursor; a procedure's outputs come back in the output buffers.
    void ejecutar();

    // Columns of the current row.
    int columna(const std::string &nombre) const;
    std::int64_t enteroDe(int columna) const;
    double realDe(int columna) const;

private:
    Conexion &m_conexion;
    Transaccion &m_transaccion;
    isc_stmt_handle m_stmt = 0;
    XSQLDA *m_entrada = nullptr;
    XSQLDA *m_salida = nullptr;
    std::vector<std::vector<char>> m_bufEntrada;
    std::vector<short> m_indEntrada;
    std::vector<std::vector<char>> m_bufSalida;
    std::vector<short> m_indSalida;
    bool m_abierta = false;
    bool m_procedimiento = false;
    std::vector<std::string> m_textos;
};

// Days since 1858-11-17 of a calendar date.
std::int32_t dias(int anio, int mes, int dia);

// Heap bytes in use by this process (malloc's own count).
std::size_t heapEnUso();

} // namespace desnudo
