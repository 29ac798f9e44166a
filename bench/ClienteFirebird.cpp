#include "ClienteFirebird.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>

namespace desnudo {

namespace {

[[noreturn]] void fallar(const ISC_STATUS *status, const char *donde)
{
    std::string texto = donde;
    char buffer[512];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector) != 0)
        texto += std::string(" - ") + buffer;
    throw ErrorBase(texto);
}

void comprobar(const ISC_STATUS *status, const char *donde)
{
    if (status[0] == 1 && status[1] != 0)
        fallar(status, donde);
}

XSQLDA *nuevoSqlda(int columnas)
{
    const int n = columnas < 1 ? 1 : columnas;
    auto *sqlda = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = static_cast<ISC_SHORT>(n);
    return sqlda;
}

void agregarDpb(std::string &dpb, char clave, const std::string &valor)
{
    dpb += clave;
    dpb += static_cast<char>(valor.size());
    dpb += valor;
}

// Described again into a larger area when the columns did not fit.
template <class Describir> XSQLDA *describir(isc_stmt_handle &stmt, XSQLDA *sqlda, Describir describirEn)
{
    ISC_STATUS_ARRAY status;
    for (;;) {
        describirEn(status, &stmt, SQL_DIALECT_V6, sqlda);
        comprobar(status, "describe");
        if (sqlda->sqld <= sqlda->sqln)
            return sqlda;
        const int n = sqlda->sqld;
        std::free(sqlda);
        sqlda = nuevoSqlda(n);
    }
}

int tipo(const XSQLVAR &v)
{
    return v.sqltype & ~1;
}

double potencia10(int n)
{
    return std::pow(10.0, n);
}

// Output buffers sized for the described columns.
void reservar(XSQLDA *sqlda, std::vector<std::vector<char>> &buffers, std::vector<short> &indicadores)
{
    buffers.resize(static_cast<std::size_t>(sqlda->sqld));
    indicadores.assign(static_cast<std::size_t>(sqlda->sqld), 0);
    for (int i = 0; i < sqlda->sqld; ++i) {
        XSQLVAR &v = sqlda->sqlvar[i];
        std::size_t largo = static_cast<std::size_t>(v.sqllen) + (tipo(v) == SQL_VARYING ? 2 : 0);
        buffers[static_cast<std::size_t>(i)].assign(largo < 8 ? 8 : largo, 0);
        v.sqldata = buffers[static_cast<std::size_t>(i)].data();
        v.sqlind = &indicadores[static_cast<std::size_t>(i)];
        v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
    }
}

} // namespace

Conexion::Conexion(const std::string &base, const std::string &usuario, const std::string &clave)
{
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    agregarDpb(dpb, isc_dpb_user_name, usuario);
    agregarDpb(dpb, isc_dpb_password, clave);
    agregarDpb(dpb, isc_dpb_lc_ctype, "UTF8");
    ISC_STATUS_ARRAY status;
    isc_attach_database(status, 0, base.c_str(), &m_db, static_cast<short>(dpb.size()), dpb.data());
    comprobar(status, "attach");
}

Conexion::~Conexion()
{
    ISC_STATUS_ARRAY status;
    if (m_db)
        isc_detach_database(status, &m_db);
}

Transaccion::Transaccion(Conexion &conexion, Tipo tipo) : m_conexion(conexion), m_tipo(tipo) {}

Transaccion::~Transaccion()
{
    if (m_tr) {
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &m_tr);
    }
}

void Transaccion::iniciar()
{
    static const char lectura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                   isc_tpb_rec_version, isc_tpb_nowait};
    static const char escritura[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    const char *tpb = m_tipo == Lectura ? lectura : escritura;
    const short largo = m_tipo == Lectura ? sizeof lectura : sizeof escritura;
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &m_tr, 1, m_conexion.handle(), largo, tpb);
    comprobar(status, "start transaction");
}

void Transaccion::confirmar()
{
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &m_tr);
    comprobar(status, "commit");
}

void Transaccion::deshacer()
{
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_tr);
    comprobar(status, "rollback");
}

Sentencia::Sentencia(Conexion &conexion, Transaccion &transaccion, const std::string &sql)
    : m_conexion(conexion), m_transaccion(transaccion)
{
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, conexion.handle(), &m_stmt);
    comprobar(status, "allocate");
    m_salida = nuevoSqlda(20);
    isc_dsql_prepare(status, transaccion.handle(), &m_stmt, 0, sql.c_str(), SQL_DIALECT_V6, m_salida);
    comprobar(status, sql.c_str());
    m_salida = describir(m_stmt, m_salida, isc_dsql_describe);
    reservar(m_salida, m_bufSalida, m_indSalida);
    m_entrada = describir(m_stmt, nuevoSqlda(20), isc_dsql_describe_bind);
    reservar(m_entrada, m_bufEntrada, m_indEntrada);
    m_textos.resize(static_cast<std::size_t>(m_entrada->sqld));

    const char pedido[] = {isc_info_sql_stmt_type};
    char respuesta[16] = {};
    isc_dsql_sql_info(status, &m_stmt, sizeof pedido, pedido, sizeof respuesta, respuesta);
    comprobar(status, "statement type");
    if (respuesta[0] == isc_info_sql_stmt_type) {
        const short largo = static_cast<short>(isc_vax_integer(respuesta + 1, 2));
        m_procedimiento = isc_vax_integer(respuesta + 3, largo) == isc_info_sql_stmt_exec_procedure;
    }
}

Sentencia::~Sentencia()
{
    ISC_STATUS_ARRAY status;
    if (m_stmt)
        isc_dsql_free_statement(status, &m_stmt, DSQL_drop);
    std::free(m_entrada);
    std::free(m_salida);
}

void Sentencia::entero(int i, std::int64_t valor)
{
    switch (tipo(m_entrada->sqlvar[i])) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_DOUBLE:
        // Keys and counters stay far below 2^53: exact as a double.
        real(i, static_cast<double>(valor));
        break;
    default:
        texto(i, std::to_string(valor));
    }
}

void Sentencia::real(int i, double valor)
{
    XSQLVAR &v = m_entrada->sqlvar[i];
    *v.sqlind = 0;
    const double escalado = valor * potencia10(-v.sqlscale);
    switch (tipo(v)) {
    case SQL_SHORT:
        *reinterpret_cast<short *>(v.sqldata) = static_cast<short>(std::lround(escalado));
        break;
    case SQL_LONG:
        *reinterpret_cast<ISC_LONG *>(v.sqldata) = static_cast<ISC_LONG>(std::llround(escalado));
        break;
    case SQL_INT64:
        *reinterpret_cast<ISC_INT64 *>(v.sqldata) = std::llround(escalado);
        break;
    case SQL_DOUBLE:
        *reinterpret_cast<double *>(v.sqldata) = valor;
        break;
    default:
        throw ErrorBase("a number for a parameter of another type");
    }
}

void Sentencia::texto(int i, const std::string &valor)
{
    XSQLVAR &v = m_entrada->sqlvar[i];
    auto &propio = m_textos[static_cast<std::size_t>(i)];
    propio = valor;
    // A text parameter travels as it is; the server converts it to the column's type.
    v.sqltype = SQL_TEXT | 1;
    v.sqlsubtype = 0;
    v.sqllen = static_cast<ISC_SHORT>(propio.size());
    v.sqldata = propio.data();
    *v.sqlind = 0;
}

void Sentencia::fecha(int i, std::int32_t diasDesde)
{
    XSQLVAR &v = m_entrada->sqlvar[i];
    if (tipo(v) != SQL_TYPE_DATE)
        throw ErrorBase("a date for a parameter of another type");
    *reinterpret_cast<ISC_DATE *>(v.sqldata) = diasDesde;
    *v.sqlind = 0;
}

void Sentencia::nulo(int i)
{
    *m_entrada->sqlvar[i].sqlind = -1;
}

void Sentencia::abrir()
{
    cerrar();
    ISC_STATUS_ARRAY status;
    isc_dsql_execute(status, m_transaccion.handle(), &m_stmt, SQL_DIALECT_V6, m_entrada);
    comprobar(status, "execute");
    m_abierta = true;
}

bool Sentencia::siguiente()
{
    ISC_STATUS_ARRAY status;
    const ISC_STATUS r = isc_dsql_fetch(status, &m_stmt, SQL_DIALECT_V6, m_salida);
    if (r == 100)
        return false;
    comprobar(status, "fetch");
    return true;
}

void Sentencia::copiar(Filas &filas) const
{
    filas.inicio.push_back(static_cast<std::uint32_t>(filas.datos.size()));
    std::vector<char> &d = filas.datos;
    for (int i = 0; i < m_salida->sqld; ++i) {
        const XSQLVAR &v = m_salida->sqlvar[i];
        if (*v.sqlind < 0) {
            d.push_back(0);
            continue;
        }
        switch (tipo(v)) {
        case SQL_VARYING: {
            const auto largo = *reinterpret_cast<const unsigned short *>(v.sqldata);
            d.insert(d.end(), v.sqldata, v.sqldata + 2 + largo);
            break;
        }
        case SQL_TEXT: {
            const auto largo = static_cast<unsigned short>(v.sqllen);
            const char *l = reinterpret_cast<const char *>(&largo);
            d.insert(d.end(), l, l + 2);
            d.insert(d.end(), v.sqldata, v.sqldata + largo);
            break;
        }
        case SQL_TYPE_DATE:
        case SQL_SHORT:
            d.insert(d.end(), v.sqldata, v.sqldata + 4);
            break;
        default:
            d.insert(d.end(), v.sqldata, v.sqldata + 8);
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
    if (!m_abierta)
        return;
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &m_stmt, DSQL_close);
    m_abierta = false;
}

void Sentencia::ejecutar()
{
    cerrar();
    ISC_STATUS_ARRAY status;
    if (m_procedimiento && m_salida->sqld > 0)
        isc_dsql_execute2(status, m_transaccion.handle(), &m_stmt, SQL_DIALECT_V6, m_entrada, m_salida);
    else
        isc_dsql_execute(status, m_transaccion.handle(), &m_stmt, SQL_DIALECT_V6, m_entrada);
    comprobar(status, "execute");
}

int Sentencia::columna(const std::string &nombre) const
{
    for (int i = 0; i < m_salida->sqld; ++i) {
        const XSQLVAR &v = m_salida->sqlvar[i];
        if (std::string(v.aliasname, static_cast<std::size_t>(v.aliasname_length)) == nombre)
            return i;
    }
    throw ErrorBase("no column " + nombre);
}

std::int64_t Sentencia::enteroDe(int i) const
{
    return std::llround(realDe(i));
}

double Sentencia::realDe(int i) const
{
    const XSQLVAR &v = m_salida->sqlvar[i];
    if (*v.sqlind < 0)
        return 0;
    const double escala = potencia10(v.sqlscale);
    switch (tipo(v)) {
    case SQL_SHORT:
        return *reinterpret_cast<const short *>(v.sqldata) * escala;
    case SQL_LONG:
        return *reinterpret_cast<const ISC_LONG *>(v.sqldata) * escala;
    case SQL_INT64:
        return static_cast<double>(*reinterpret_cast<const ISC_INT64 *>(v.sqldata)) * escala;
    case SQL_DOUBLE:
        return *reinterpret_cast<const double *>(v.sqldata);
    default:
        throw ErrorBase("not a number");
    }
}

std::int32_t dias(int anio, int mes, int dia)
{
    std::tm t{};
    t.tm_year = anio - 1900;
    t.tm_mon = mes - 1;
    t.tm_mday = dia;
    ISC_DATE fecha = 0;
    isc_encode_sql_date(&t, &fecha);
    return fecha;
}

// Blocks in use, those the allocator took from the heap and those it mapped on their own (large ones).
std::size_t heapEnUso()
{
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

} // namespace desnudo
