#include "ClienteFirebird.h"

#include <cmath>
#include <cstring>
#include <malloc.h>

using namespace Firebird;

namespace desnudo {

namespace {

IMaster *master()
{
    static IMaster *const m = fb_get_master_interface();
    return m;
}

// The client's own words for a failed call, after what was being done.
[[noreturn]] void fallar(const FbException &error, const std::string &donde)
{
    char texto[1024];
    master()->getUtilInterface()->formatStatus(texto, sizeof texto, error.getStatus());
    throw ErrorBase(donde + " - " + texto);
}

template <class Llamada> auto llamar(const std::string &donde, Llamada llamada)
{
    try {
        return llamada();
    } catch (const FbException &error) {
        fallar(error, donde);
    }
}

void agregarDpb(std::string &dpb, char clave, const std::string &valor)
{
    dpb += clave;
    dpb += static_cast<char>(valor.size());
    dpb += valor;
}

double potencia10(int n)
{
    return std::pow(10.0, n);
}

std::int64_t escalado(std::int64_t valor, int escala)
{
    for (int i = escala; i < 0; ++i)
        valor *= 10;
    return valor;
}

template <class T> void poner(unsigned char *destino, T valor)
{
    std::memcpy(destino, &valor, sizeof valor);
}

template <class T> T tomar(const unsigned char *origen)
{
    T valor;
    std::memcpy(&valor, origen, sizeof valor);
    return valor;
}

} // namespace

Conexion::Conexion(const std::string &base, const std::string &usuario, const std::string &clave)
    : m_master(master()), m_util(m_master->getUtilInterface()), m_estado(m_master->getStatus())
{
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    agregarDpb(dpb, isc_dpb_user_name, usuario);
    agregarDpb(dpb, isc_dpb_password, clave);
    agregarDpb(dpb, isc_dpb_lc_ctype, "UTF8");
    m_proveedor = m_master->getDispatcher();
    m_adjunto = llamar("attach", [&] {
        return m_proveedor->attachDatabase(&m_estado, base.c_str(), static_cast<unsigned>(dpb.size()),
                                           reinterpret_cast<const unsigned char *>(dpb.data()));
    });
}

Conexion::~Conexion()
{
    if (m_adjunto) {
        try {
            m_adjunto->detach(&m_estado);
        } catch (const FbException &) {
            m_adjunto->release();
        }
    }
    m_proveedor->release();
    m_estado.dispose();
}

Transaccion::Transaccion(Conexion &conexion, Tipo tipo) : m_conexion(conexion), m_tipo(tipo) {}

Transaccion::~Transaccion()
{
    if (!m_tr)
        return;
    try {
        m_tr->rollback(&m_conexion.estado());
    } catch (const FbException &) {
        m_tr->release();
    }
}

void Transaccion::iniciar()
{
    static const unsigned char lectura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                            isc_tpb_rec_version, isc_tpb_nowait};
    static const unsigned char escritura[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency,
                                              isc_tpb_wait};
    const unsigned char *tpb = m_tipo == Lectura ? lectura : escritura;
    const unsigned largo = m_tipo == Lectura ? sizeof lectura : sizeof escritura;
    m_tr = llamar("start transaction",
                  [&] { return m_conexion.adjunto()->startTransaction(&m_conexion.estado(), largo, tpb); });
}

void Transaccion::confirmar()
{
    llamar("commit", [&] { m_tr->commit(&m_conexion.estado()); });
    m_tr = nullptr;
}

void Transaccion::deshacer()
{
    llamar("rollback", [&] { m_tr->rollback(&m_conexion.estado()); });
    m_tr = nullptr;
}

std::vector<Sentencia::Campo> Sentencia::campos(ThrowStatusWrapper &estado, IMessageMetadata *meta)
{
    std::vector<Campo> lista(meta->getCount(&estado));
    for (unsigned i = 0; i < lista.size(); ++i)
        lista[i] = {meta->getType(&estado, i) & ~1u, meta->getScale(&estado, i),
                    meta->getLength(&estado, i),     meta->getOffset(&estado, i),
                    meta->getNullOffset(&estado, i), meta->getAlias(&estado, i)};
    return lista;
}

Sentencia::Sentencia(Conexion &conexion, Transaccion &transaccion, const std::string &sql)
    : m_conexion(conexion), m_transaccion(transaccion)
{
    ThrowStatusWrapper &st = conexion.estado();
    llamar(sql, [&] {
        m_sentencia = conexion.adjunto()->prepare(&st, transaccion.actual(), 0, sql.c_str(), SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
        m_metaEntrada = m_sentencia->getInputMetadata(&st);
        m_metaSalida = m_sentencia->getOutputMetadata(&st);
        m_entrada = campos(st, m_metaEntrada);
        m_salida = campos(st, m_metaSalida);
        m_bufEntrada.assign(m_metaEntrada->getMessageLength(&st), 0);
        m_bufSalida.assign(m_metaSalida->getMessageLength(&st), 0);
        m_procedimiento = m_sentencia->getType(&st) == isc_info_sql_stmt_exec_procedure;
    });
}

Sentencia::~Sentencia()
{
    cerrar();
    ThrowStatusWrapper &st = m_conexion.estado();
    if (m_sentencia) {
        try {
            m_sentencia->free(&st);
        } catch (const FbException &) {
            m_sentencia->release();
        }
    }
    for (IMessageMetadata *meta : {m_metaEntrada, m_metaSalida})
        if (meta)
            meta->release();
}

unsigned char *Sentencia::valorEntrada(int i)
{
    const Campo &c = m_entrada[static_cast<std::size_t>(i)];
    poner<short>(&m_bufEntrada[c.nulo], 0);
    return &m_bufEntrada[c.desplazamiento];
}

void Sentencia::entero(int i, std::int64_t valor)
{
    const Campo &c = m_entrada[static_cast<std::size_t>(i)];
    unsigned char *destino = valorEntrada(i);
    switch (c.tipo) {
    case SQL_SHORT:
        poner(destino, static_cast<std::int16_t>(escalado(valor, c.escala)));
        return;
    case SQL_LONG:
        poner(destino, static_cast<std::int32_t>(escalado(valor, c.escala)));
        return;
    case SQL_INT64:
        poner(destino, static_cast<std::int64_t>(escalado(valor, c.escala)));
        return;
    case SQL_DOUBLE:
        poner(destino, static_cast<double>(valor));
        return;
    default:
        texto(i, std::to_string(valor));
    }
}

void Sentencia::real(int i, double valor)
{
    const Campo &c = m_entrada[static_cast<std::size_t>(i)];
    unsigned char *destino = valorEntrada(i);
    const double crudo = valor * potencia10(-c.escala);
    switch (c.tipo) {
    case SQL_SHORT:
        poner(destino, static_cast<std::int16_t>(std::lround(crudo)));
        return;
    case SQL_LONG:
        poner(destino, static_cast<std::int32_t>(std::lround(crudo)));
        return;
    case SQL_INT64:
        poner(destino, static_cast<std::int64_t>(std::llround(crudo)));
        return;
    case SQL_DOUBLE:
        poner(destino, valor);
        return;
    default:
        throw ErrorBase("a number for a parameter of another type");
    }
}

void Sentencia::texto(int i, const std::string &valor)
{
    const Campo &c = m_entrada[static_cast<std::size_t>(i)];
    if (valor.size() > c.largo)
        throw ErrorBase("a text longer than its parameter");
    unsigned char *destino = valorEntrada(i);
    switch (c.tipo) {
    case SQL_VARYING:
        poner(destino, static_cast<std::uint16_t>(valor.size()));
        std::memcpy(destino + 2, valor.data(), valor.size());
        return;
    case SQL_TEXT:
        std::memset(destino, ' ', c.largo);
        std::memcpy(destino, valor.data(), valor.size());
        return;
    default:
        throw ErrorBase("a text for a parameter of another type");
    }
}

void Sentencia::fecha(int i, std::int32_t diasDesde)
{
    if (m_entrada[static_cast<std::size_t>(i)].tipo != SQL_TYPE_DATE)
        throw ErrorBase("a date for a parameter of another type");
    poner<ISC_DATE>(valorEntrada(i), diasDesde);
}

void Sentencia::nulo(int i)
{
    poner<short>(&m_bufEntrada[m_entrada[static_cast<std::size_t>(i)].nulo], -1);
}

void Sentencia::abrir()
{
    cerrar();
    m_cursor = llamar("execute", [&] {
        return m_sentencia->openCursor(&m_conexion.estado(), m_transaccion.actual(), m_metaEntrada,
                                       m_bufEntrada.data(), m_metaSalida, 0);
    });
}

bool Sentencia::siguiente()
{
    return llamar("fetch", [&] {
        return m_cursor->fetchNext(&m_conexion.estado(), m_bufSalida.data()) == IStatus::RESULT_OK;
    });
}

void Sentencia::copiar(Filas &filas) const
{
    std::vector<char> &d = filas.datos;
    const std::size_t inicio = d.size();
    filas.inicio.push_back(static_cast<std::uint32_t>(inicio));
    // The row's size first, then one copy per value into room taken once.
    std::size_t largo = 0;
    for (const Campo &c : m_salida) {
        if (tomar<short>(&m_bufSalida[c.nulo]) != 0)
            largo += 1;
        else if (c.tipo == SQL_VARYING)
            largo += 2 + tomar<std::uint16_t>(&m_bufSalida[c.desplazamiento]);
        else if (c.tipo == SQL_TEXT)
            largo += 2 + c.largo;
        else
            largo += c.largo;
    }
    d.resize(inicio + largo);
    char *p = d.data() + inicio;
    for (const Campo &c : m_salida) {
        const unsigned char *valor = &m_bufSalida[c.desplazamiento];
        if (tomar<short>(&m_bufSalida[c.nulo]) != 0) {
            *p++ = 0;
        } else if (c.tipo == SQL_VARYING) {
            const std::size_t n = 2 + tomar<std::uint16_t>(valor);
            std::memcpy(p, valor, n);
            p += n;
        } else if (c.tipo == SQL_TEXT) {
            const auto n = static_cast<std::uint16_t>(c.largo);
            std::memcpy(p, &n, 2);
            std::memcpy(p + 2, valor, n);
            p += 2 + n;
        } else {
            std::memcpy(p, valor, c.largo);
            p += c.largo;
        }
    }
}

std::size_t Sentencia::leer(Filas &filas, std::size_t limite)
{
    std::size_t n = 0;
    while (n < limite && siguiente()) {
        copiar(filas);
        ++n;
    }
    return n;
}

void Sentencia::cerrar()
{
    if (!m_cursor)
        return;
    try {
        m_cursor->close(&m_conexion.estado());
    } catch (const FbException &) {
        // Its transaction ended first, which closed it.
        m_cursor->release();
    }
    m_cursor = nullptr;
}

void Sentencia::ejecutar()
{
    cerrar();
    llamar("execute", [&] {
        m_sentencia->execute(&m_conexion.estado(), m_transaccion.actual(), m_metaEntrada, m_bufEntrada.data(),
                             m_procedimiento ? m_metaSalida : nullptr,
                             m_procedimiento ? m_bufSalida.data() : nullptr);
    });
}

int Sentencia::columna(const std::string &nombre) const
{
    for (std::size_t i = 0; i < m_salida.size(); ++i)
        if (m_salida[i].nombre == nombre)
            return static_cast<int>(i);
    throw ErrorBase("no column " + nombre);
}

std::int64_t Sentencia::enteroDe(int i) const
{
    const Campo &c = m_salida[static_cast<std::size_t>(i)];
    if (c.escala == 0 && tomar<short>(&m_bufSalida[c.nulo]) == 0) {
        const unsigned char *valor = &m_bufSalida[c.desplazamiento];
        switch (c.tipo) {
        case SQL_SHORT:
            return tomar<std::int16_t>(valor);
        case SQL_LONG:
            return tomar<std::int32_t>(valor);
        case SQL_INT64:
            return tomar<std::int64_t>(valor);
        default:
            break;
        }
    }
    return std::llround(realDe(i));
}

double Sentencia::realDe(int i) const
{
    const Campo &c = m_salida[static_cast<std::size_t>(i)];
    if (tomar<short>(&m_bufSalida[c.nulo]) != 0)
        return 0;
    const unsigned char *valor = &m_bufSalida[c.desplazamiento];
    const double escala = potencia10(c.escala);
    switch (c.tipo) {
    case SQL_SHORT:
        return tomar<std::int16_t>(valor) * escala;
    case SQL_LONG:
        return tomar<std::int32_t>(valor) * escala;
    case SQL_INT64:
        return static_cast<double>(tomar<std::int64_t>(valor)) * escala;
    case SQL_DOUBLE:
        return tomar<double>(valor);
    case SQL_FLOAT:
        return tomar<float>(valor);
    default:
        throw ErrorBase("not a number");
    }
}

std::string Sentencia::textoDe(int i) const
{
    const Campo &c = m_salida[static_cast<std::size_t>(i)];
    if (tomar<short>(&m_bufSalida[c.nulo]) != 0)
        return {};
    const unsigned char *valor = &m_bufSalida[c.desplazamiento];
    switch (c.tipo) {
    case SQL_VARYING:
        return {reinterpret_cast<const char *>(valor + 2), tomar<std::uint16_t>(valor)};
    case SQL_TEXT:
        return {reinterpret_cast<const char *>(valor), c.largo};
    default:
        throw ErrorBase("not a text");
    }
}

std::int32_t dias(int anio, int mes, int dia)
{
    return static_cast<std::int32_t>(master()->getUtilInterface()->encodeDate(
        static_cast<unsigned>(anio), static_cast<unsigned>(mes), static_cast<unsigned>(dia)));
}

// Blocks in use, those the allocator took from the heap and those it mapped on their own (large ones).
std::size_t heapEnUso()
{
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

} // namespace desnudo
