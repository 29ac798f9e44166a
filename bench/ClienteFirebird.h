#pragma once

// The least a client of the database can do: the Firebird client library's own
// object interface called directly, each statement prepared once with one message
// buffer for its parameters and one for its row, executed again with new values,
// rows read straight into the row buffer and copied, when kept, into one packed
// buffer. No per-row describe area, no per-value conversion. The benchmarks measure
// the programs against it, so that each figure has the database's own cost beside it.
#include <firebird/Interface.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace desnudo {

struct ErrorBase : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Rows as a client keeps them with nothing of its own around them: each value's
// bytes one after the other (numbers 8 bytes, dates and small integers 4, texts
// their UTF-8 bytes after a 2-byte length, a null as one byte).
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

class Conexion
{
public:
    // "host/puerto:ruta" or a local path (embedded engine).
    Conexion(const std::string &base, const std::string &usuario, const std::string &clave);
    ~Conexion();
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;
    Firebird::IAttachment *adjunto() { return m_adjunto; }
    Firebird::ThrowStatusWrapper &estado() { return m_estado; }
    Firebird::IUtil *util() { return m_util; }

private:
    Firebird::IMaster *m_master;
    Firebird::IUtil *m_util;
    Firebird::ThrowStatusWrapper m_estado;
    Firebird::IProvider *m_proveedor = nullptr;
    Firebird::IAttachment *m_adjunto = nullptr;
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
    bool activa() const { return m_tr != nullptr; }
    Firebird::ITransaction *actual() const { return m_tr; }

private:
    Conexion &m_conexion;
    Tipo m_tipo;
    Firebird::ITransaction *m_tr = nullptr;
};

class Sentencia
{
public:
    // Prepared in the transaction given, which must be active; executed later in
    // that same transaction object, started anew as often as needed.
    Sentencia(Conexion &conexion, Transaccion &transaccion, const std::string &sql);
    ~Sentencia();
    Sentencia(const Sentencia &) = delete;
    Sentencia &operator=(const Sentencia &) = delete;

    // Parameters by position, written into the message in the type the statement
    // declares (texts: in a type of their own, which the server converts).
    void entero(int i, std::int64_t valor);
    void real(int i, double valor);
    void texto(int i, const std::string &valor);
    // Days since 1858-11-17, the database's own date count.
    void fecha(int i, std::int32_t dias);
    void nulo(int i);

    // A statement with rows: executes it and leaves its cursor open.
    void abrir();
    // The next row into the row buffer; false at the end.
    bool siguiente();
    // Every remaining row (at most `limite`) appended to `filas`; returns how many.
    std::size_t leer(Filas &filas, std::size_t limite = SIZE_MAX);
    // The current row appended to `filas`.
    void copiar(Filas &filas) const;
    void cerrar();
    // A statement without a cursor; a procedure's outputs come back in the row buffer.
    void ejecutar();

    // Columns of the current row.
    int columna(const std::string &nombre) const;
    std::int64_t enteroDe(int columna) const;
    double realDe(int columna) const;
    // A text column's bytes; empty when null.
    std::string textoDe(int columna) const;

private:
    struct Campo
    {
        unsigned tipo;
        int escala;
        unsigned largo;
        unsigned desplazamiento;
        unsigned nulo;
        std::string nombre;
    };
    static std::vector<Campo> campos(Firebird::ThrowStatusWrapper &estado, Firebird::IMessageMetadata *meta);
    unsigned char *valorEntrada(int i);

    Conexion &m_conexion;
    Transaccion &m_transaccion;
    Firebird::IStatement *m_sentencia = nullptr;
    Firebird::IMessageMetadata *m_metaEntrada = nullptr;
    Firebird::IMessageMetadata *m_metaSalida = nullptr;
    Firebird::IResultSet *m_cursor = nullptr;
    std::vector<Campo> m_entrada;
    std::vector<Campo> m_salida;
    std::vector<unsigned char> m_bufEntrada;
    std::vector<unsigned char> m_bufSalida;
    bool m_procedimiento = false;
};

// Days since 1858-11-17 of a calendar date.
std::int32_t dias(int anio, int mes, int dia);

// Heap bytes in use by this process (malloc's own count).
std::size_t heapEnUso();

} // namespace desnudo
