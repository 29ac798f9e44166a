// The bare client of the benchmarks: the same reads and writes as the programs,
// done with the client library alone, statements prepared once. bench_tabla runs
// it beside bench_programa and Vantero.
//   bench_cliente FIGURA CARPETA VECES
// CARPETA holds Inicial.Ini (Host, Base) and, for a server, Credenciales.ini.
#include "ClienteFirebird.h"
#include "ClienteHttps.h"
#include "Medicion.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

using namespace desnudo;
using medicion::ahoraMs;
using medicion::muestra;

namespace {

// The text ends inside its where clause, with no order by, so callers can append further
// conditions, an order or a row limit. IDCTA exists in both tables, so a condition on it has to
// name the table, as the customer list in marquel does.
const std::string Facturas = "select * from CUENTASMOVIMIENTOS, CUENTAS where CUENTASMOVIMIENTOS.IDCTA = "
                             "CUENTAS.IDCTA and codigo = 0 and cancelada = 0";
// The list's first page, as the annulment window reads it: in key order, after a key.
std::string pagina(const std::string &lista)
{
    // The row limit is written into the text and the key is the statement's last parameter.
    // marquel calls this with the plain list, so the key is parameter 0; a list with parameters of
    // its own would push it further along.
    return lista +
           " and CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS > ? order by "
           "CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS "
           "rows " +
           std::to_string(medicion::LoteLista);
}
// The first page of a list narrowed by dates, as the annulment window reads it:
// along the index on (FECHA, IDCUENTASMOVIMIENTOS).
std::string paginaPorFecha(const std::string &lista)
{
    // No key parameter here: the statement ends by itself after LoteLista rows, which is why
    // primeraPantalla receives -1 for these lists. The key as second sort column gives invoices of
    // the same date a fixed order.
    return lista + " order by CUENTASMOVIMIENTOS.FECHA, CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS rows " +
           std::to_string(medicion::LoteLista);
}
std::int32_t diasDe(medicion::Fecha f)
{
    return dias(f.anio, f.mes, f.dia);
}
// The left join keeps lines whose article does not exist, and coalesce gives them the code 999999.
// Adding 0 to ID turns the order into an expression, so Firebird sorts the lines found for the
// invoice and does not walk an index on ID. Parameter 0 is the invoice's key.
const std::string Lineas =
    "select ARTICULOSMOVIMIENTOS.*, coalesce(ARTICULOS.CODIGO, '999999') as CODIGO from "
    "ARTICULOSMOVIMIENTOS left join ARTICULOS on IDARTICULO = IDARTICULOS where IDCUENTASMOVIMIENTOS = ? "
    "order by ARTICULOSMOVIMIENTOS.ID + 0";
const std::string Clientes = "select * from CUENTAS WHERE TIPO >= 2 order by RAZONSOCIAL";
const std::string Articulos = "select * from ARTICULOS";
// The search's changes: the oldest transaction active when a read starts, and the
// customers stored from a noted one on.
const std::string Nota = "select MON$OLDEST_ACTIVE from MON$TRANSACTIONS where MON$TRANSACTION_ID = "
                         "CURRENT_TRANSACTION";
// TIPO is not a filter here, as it is in Clientes, but comes back as ENLISTA: 1 when the row meets
// the list's condition, 0 when it does not. A customer stored again with a TIPO below 2 is
// therefore returned too. The comparison includes the noted transaction itself.
const std::string Cambios = "select CUENTAS.*, iif(TIPO >= 2, 1, 0) as ENLISTA from CUENTAS where "
                            "TRANSACCION >= ?";

// Splits each line at its first '=', so "Clave=a=b" gives key "Clave" and value "a=b". Lines
// without '=' are skipped, nothing is trimmed, and a repeated key keeps its last value. A file
// that cannot be opened gives an empty map, not an error; callers then see every key as absent.
std::map<std::string, std::string> leerIni(const std::string &archivo)
{
    std::map<std::string, std::string> valores;
    std::ifstream entrada(archivo);
    std::string linea;
    while (std::getline(entrada, linea)) {
        // getline removes only the line feed, so in a file with CRLF line ends the carriage return
        // would stay at the end of the value and become part of a path or a user name.
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        const auto igual = linea.find('=');
        if (igual != std::string::npos)
            valores[linea.substr(0, igual)] = linea.substr(igual + 1);
    }
    return valores;
}

std::unique_ptr<Conexion> conectar(const std::string &carpeta)
{
    auto inicial = leerIni(carpeta + "/Inicial.Ini");
    auto credenciales = leerIni(carpeta + "/Credenciales.ini");
    std::string base = inicial["Base"];
    // With Host "srv" and Base "/d/b.fdb" the connection string is "srv:/d/b.fdb"; without a host
    // it is the bare Base. Indexing the map with a missing key yields an empty string, so an
    // absent Host and an empty one act alike.
    if (!inicial["Host"].empty())
        base = inicial["Host"] + ":" + base;
    // The key is looked up with count first because indexing would create an empty entry; the
    // default applies only when Usuario is absent, not when it is present and empty.
    const std::string usuario = credenciales.count("Usuario") ? credenciales["Usuario"] : "SYSDBA";
    return std::make_unique<Conexion>(base, usuario, credenciales["Clave"]);
}

// The one read-only, read-committed transaction of the standing reads.
struct Lector
{
    // base must stay declared before lectura: members are initialized in this order and lectura is
    // built from base. The constructor also starts the transaction, so statements can be prepared
    // on it as soon as a Lector exists. The connection has to outlive it.
    Conexion &base;
    Transaccion lectura{base, Transaccion::Lectura};
    Lector(Conexion &b) : base(b) { lectura.iniciar(); }
};

// The lines of one invoice, as the annulment window shows them under the list.
struct LineasDeFactura
{
    // The statement is prepared once, in the constructor, on the transaction given, which callers
    // have started by then. reemitir commits that transaction and starts it again before the first
    // read, so the prepared statement is used across transactions.
    Sentencia sentencia;
    Filas filas;
    LineasDeFactura(Conexion &base, Transaccion &tr) : sentencia(base, tr, Lineas) {}
    // Leaves in filas the lines of this invoice alone, since it empties them first, and marquel
    // takes its row count from there afterwards. The cursor is closed at the end so that the same
    // statement can be opened with the next key.
    void leer(std::int64_t id)
    {
        filas.vaciar();
        sentencia.entero(0, id);
        sentencia.abrir();
        sentencia.leer(filas);
        sentencia.cerrar();
    }
};

// The first page of an invoice list (its parameter `parametroClave` the key it starts
// after), the keys of its invoices, and the lines of the first.
// parametroClave: the key parameter of a list read in pages; -1 for a list read whole
// or a page whose statement stops at its own size.
void primeraPantalla(Sentencia &lista, int parametroClave, LineasDeFactura &lineas, Filas &filas,
                     std::vector<std::int64_t> &claves)
{
    filas.vaciar();
    claves.clear();
    // The page asks for keys greater than the parameter, so the smallest 64-bit value lets every
    // real key through and the page starts at the beginning of the list.
    if (parametroClave >= 0)
        lista.entero(parametroClave, std::numeric_limits<std::int64_t>::min());
    lista.abrir();
    const int columna = lista.columna("IDCUENTASMOVIMIENTOS");
    // The size test comes before siguiente(), so once a page has LoteLista keys no further row is
    // asked for. With -1 the size is not looked at and reading goes on until the statement has no
    // more rows, be it a whole list or one limited by its own rows clause.
    while ((parametroClave < 0 || claves.size() < medicion::LoteLista) && lista.siguiente()) {
        claves.push_back(lista.enteroDe(columna));
        lista.copiar(filas);
    }
    // An empty list still runs the lines query, with key 0. This also empties lineas.filas, which
    // would otherwise keep the lines of the previous reading and add them to the row count.
    lineas.leer(claves.empty() ? 0 : claves.front());
}

// Start-up: what the data module reads before the window shows, kept as a client would.
int arranque(Conexion &base)
{
    // The customers' changes are noted from the oldest transaction active when they
    // are read, in a transaction of its own; then whether the record of numbers issued
    // is there.
    Filas empresa, clientes, articulos, vendedores, vacias;
    {
        // The block ends this transaction before the long reading one begins. It has to be
        // separate from lector because the oldest active transaction is noted for the one that
        // asks, through CURRENT_TRANSACTION.
        Transaccion corta(base, Transaccion::Escritura);
        corta.iniciar();
        Sentencia nota(base, corta, Nota);
        nota.abrir();
        nota.leer(vacias);
        nota.cerrar();
        corta.confirmar();
    }
    Lector lector(base);
    Transaccion &tr = lector.lectura;
    Sentencia registro(base, tr,
                       "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'NUMEROS_EMITIDOS'");
    registro.abrir();
    registro.leer(vacias);
    registro.cerrar();
    Sentencia qEmpresa(base, tr, "select * from EMPRESA where ID = 1");
    Sentencia qCliente(base, tr, Clientes);
    Sentencia qStock(base, tr, Articulos);
    Sentencia qStockCodi(base, tr, "select * from ARTICULOS where codigo = ?");
    Sentencia qCodigos(base, tr, "select * from CODIGOS where ID = ?");
    Sentencia qDomicilio(base, tr, "select * from DIRECCIONES where IDDIRECCION = ?");
    Sentencia qListas(base, tr, "select * from LISTAS where LISTA = ?");
    Sentencia qVendedores(base, tr, "select * from VENDEDORES where IDVENDEDOR = ?");
    Sentencia qVenBrowser(base, tr, "select * from VENDEDORES order by APELLIDO");
    // The pairs hold pointers, all of one type, so the braced list can be walked in a single loop.
    // All nine statements above are prepared before the first one is opened.
    for (auto [sentencia, filas] : {std::pair{&qEmpresa, &empresa}, std::pair{&qCliente, &clientes},
                                    std::pair{&qStock, &articulos}, std::pair{&qVenBrowser, &vendedores}}) {
        sentencia->abrir();
        sentencia->leer(*filas);
        sentencia->cerrar();
    }
    // A comparison with null is never true in SQL, so each of these opens and returns no rows: the
    // cost of running the query is paid without reading data. These are the statements with one
    // parameter, hence index 0 for all.
    for (Sentencia *vacia : {&qStockCodi, &qCodigos, &qDomicilio, &qListas, &qVendedores}) {
        vacia->nulo(0);
        vacia->abrir();
        vacia->leer(vacias);
        vacia->cerrar();
    }
    // The window's first showing: the company again and the two IVA rates.
    qEmpresa.abrir();
    qEmpresa.leer(empresa);
    for (int id : {1, 2}) {
        qCodigos.entero(0, id);
        qCodigos.abrir();
        qCodigos.leer(vacias);
        qCodigos.cerrar();
    }
    // This figure reports clock readings at the moment everything is read, not a duration: nothing
    // here subtracts a start. The flush matters when stdout is a pipe, where the line would
    // otherwise wait in the buffer until the process ends.
    std::printf("listo %.4f %.4f\n", ahoraMs(), medicion::cpuMs());
    std::fflush(stdout);
    return 0;
}

// Measures memory, not time: how much the heap grows while both lists are held. The loop makes
// veces + 1 rounds and round 0 gives no sample, so whatever is allocated only at the first opening
// of the statements is already inside the starting value of the rounds that count.
int listas(Conexion &base, int veces)
{
    Lector lector(base);
    Sentencia qCliente(base, lector.lectura, Clientes);
    Sentencia qStock(base, lector.lectura, Articulos);
    for (int i = 0; i <= veces; ++i) {
        const std::size_t antes = heapEnUso();
        {
            // The rows live in this inner block so that they are released before the next round
            // reads its starting value. The heap has to be read again inside the block, while both
            // lists still exist; after it the difference would no longer show them.
            Filas clientes, articulos;
            for (auto [sentencia, filas] :
                 {std::pair{&qCliente, &clientes}, std::pair{&qStock, &articulos}}) {
                sentencia->abrir();
                sentencia->leer(*filas);
                sentencia->cerrar();
                filas->compactar();
            }
            if (i > 0) {
                // Bytes to mebibytes: a growth of 5,242,880 bytes is reported as 5.0. It is read
                // after compactar has been called on both lists.
                muestra(static_cast<double>(heapEnUso() - antes) / (1024.0 * 1024.0));
                medicion::filas(clientes.cantidad() + articulos.cantidad());
            }
        }
    }
    return 0;
}

int busqueda(Conexion &base, int veces, bool primera)
{
    // As the search does: the list read whole once, then at each showing the oldest
    // active transaction noted and only the customers stored since the previous note
    // read, each replacing the row of its key or adding one. Before each showing, outside
    // the time, one customer is stored again. primera: only the first showing is
    // measured (one sample).
    Lector lector(base);
    Sentencia qCliente(base, lector.lectura, Clientes);
    // Started here only so that the two statements can be prepared, then committed. Each showing
    // starts it anew, because Firebird's monitoring tables keep the picture of their first reading
    // until the transaction ends, and a transaction left open would return the same note again.
    Transaccion corta(base, Transaccion::Lectura);
    corta.iniciar();
    Sentencia nota(base, corta, Nota);
    Sentencia cambios(base, corta, Cambios);
    corta.confirmar();
    Transaccion escritura(base, Transaccion::Escritura);
    escritura.iniciar();
    // Sets the name to itself, so the data stay the same between rounds while the row is stored
    // again and the next reading of changes has something to find. It has its own transaction
    // because that commit must be done before the timed one starts.
    Sentencia tocar(base, escritura, "update CUENTAS set RAZONSOCIAL = RAZONSOCIAL where IDCTA = ?");
    escritura.confirmar();

    Filas clientes, leidas;
    std::unordered_set<std::int64_t> claves;
    std::int64_t desde = 0;
    // Must run while corta is active, since Nota asks about its own transaction. Without a row it
    // returns 0, and a start of 0 would make the next reading ask for every customer with a
    // TRANSACCION of 0 or more, not just the recent ones.
    const auto anotar = [&] {
        nota.abrir();
        const std::int64_t anotado = nota.siguiente() ? nota.enteroDe(0) : 0;
        nota.cerrar();
        return anotado;
    };
    corta.iniciar();
    // The note is taken before the whole read, not after it. A customer stored by a transaction
    // still running at that time has a number at or above the note, so the next reading of changes
    // picks it up even if this one could not see it.
    desde = anotar();
    qCliente.abrir();
    const int idcta = qCliente.columna("IDCTA");
    while (qCliente.siguiente()) {
        claves.insert(qCliente.enteroDe(idcta));
        qCliente.copiar(clientes);
    }
    qCliente.cerrar();
    corta.confirmar();
    for (int i = 0; i <= veces; ++i) {
        escritura.iniciar();
        tocar.entero(0, medicion::clienteFiltrado(i));
        tocar.ejecutar();
        escritura.confirmar();
        const double t = ahoraMs();
        corta.iniciar();
        // The new note is taken before the changes are read, but the reading still uses the
        // previous one; desde moves only after the commit. With desde 100 and a new note of 108,
        // this round reads from 100 and the next from 108. Assigning it earlier would skip what
        // was stored between the two.
        const std::int64_t anotado = anotar();
        cambios.entero(0, desde);
        cambios.abrir();
        const int clave = cambios.columna("IDCTA");
        leidas.vaciar();
        while (cambios.siguiente()) {
            // A set, so a customer read again does not count twice. Rows can come back in more
            // than one round because the note is the oldest active transaction, which may lie
            // before changes already read.
            claves.insert(cambios.enteroDe(clave));
            cambios.copiar(leidas);
        }
        cambios.cerrar();
        corta.confirmar();
        desde = anotado;
        // Normally round 0 is a warm-up and gives no sample. With primera it is the one that
        // counts, and the loop stops after it whatever the value of veces.
        if (i > 0 || primera) {
            muestra(ahoraMs() - t);
            // The rows held: those read whole and the new ones.
            medicion::filas(claves.size());
        }
        if (primera)
            break;
    }
    return 0;
}

int marquel(Conexion &base, const std::string &figura, int veces)
{
    Lector lector(base);
    Transaccion &tr = lector.lectura;
    // All the lists are prepared whichever figure is asked for, before any clock is read, so
    // preparing is not part of a sample. In each text the parameters are numbered by their place:
    // the key, the number, the customer or the first date is 0, and the month's second date is 1.
    Sentencia plana(base, tr, pagina(Facturas));
    // Narrowed to a number or a customer, the list comes whole, as the window reads it.
    Sentencia porNumero(base, tr, Facturas + " and NUMERO = ?");
    Sentencia porCliente(base, tr, Facturas + " and CUENTASMOVIMIENTOS.IDCTA = ?");
    Sentencia delMes(base, tr, paginaPorFecha(Facturas + " and fecha between ? and ?"));
    Sentencia desdeLargo(base, tr, paginaPorFecha(Facturas + " and fecha >= ?"));
    LineasDeFactura lineas(base, tr);
    Filas filas;
    std::vector<std::int64_t> claves;
    if (figura == "abajo") {
        // The rows of the first batch are in memory: a move reads the lines of the next one.
        primeraPantalla(plana, 0, lineas, filas, claves);
        for (int i = 0; i <= veces; ++i) {
            const double t = ahoraMs();
            // primeraPantalla has already read the lines of key 0, so round i reads those of key i
            // + 1: with 20 repetitions, positions 1 to 21, which takes a page of at least 22
            // invoices. The test keeps the index inside the keys read.
            if (static_cast<std::size_t>(i) + 1 < claves.size())
                lineas.leer(claves[static_cast<std::size_t>(i) + 1]);
            if (i > 0) {
                muestra(ahoraMs() - t);
                medicion::filas(lineas.filas.cantidad());
            }
        }
        return 0;
    }
    for (int i = 0; i <= veces; ++i) {
        const double t = ahoraMs();
        if (figura == "primera") {
            primeraPantalla(plana, 0, lineas, filas, claves);
        } else if (figura == "numero") {
            // NUMERO is compared as text, in the form numeroAlmacenado builds from branch and
            // number. Passing the round to numeroFiltrado lets the number asked for depend on the
            // round.
            porNumero.texto(
                0, medicion::numeroAlmacenado(medicion::SucursalFiltrada, medicion::numeroFiltrado(i)));
            primeraPantalla(porNumero, -1, lineas, filas, claves);
        } else if (figura == "mes") {
            // between includes both ends, so invoices of MesDesde and of MesHasta are part of the
            // list. Binding the dates falls inside the measured time, as it does in the other
            // branches.
            delMes.fecha(0, diasDe(medicion::MesDesde));
            delMes.fecha(1, diasDe(medicion::MesHasta));
            primeraPantalla(delMes, -1, lineas, filas, claves);
        } else if (figura == "largo") {
            desdeLargo.fecha(0, diasDe(medicion::LargoDesde));
            primeraPantalla(desdeLargo, -1, lineas, filas, claves);
        } else {
            // The last branch serves "cliente" and any other name. main admits only the names
            // handled here, so a new figure needs its own branch as well as its name in main's
            // condition.
            porCliente.entero(0, medicion::clienteFiltrado(i));
            primeraPantalla(porCliente, -1, lineas, filas, claves);
        }
        if (i > 0) {
            muestra(ahoraMs() - t);
            medicion::filas(filas.cantidad() + lineas.filas.cantidad());
        }
    }
    return 0;
}

// A voucher row of customer 1 (300 + 63 of IVA) through the programs' procedure;
// its key.
std::int64_t insertarComprobante(Sentencia &p, const std::string &numero, std::int32_t fecha)
{
    // The parameters go by position and must follow the procedure's fifteen arguments. The amounts
    // have to agree: 300 in position 5 and 63 in position 8 add up to the 363 in position 11. It
    // neither starts nor commits, so the statement's transaction must already be active.
    p.entero(0, 0);
    p.entero(1, 1);
    p.texto(2, numero);
    p.fecha(3, fecha);
    p.entero(4, 0);
    p.real(5, 300);
    p.real(6, 0);
    p.real(7, 0);
    p.real(8, 63);
    p.real(9, 0);
    p.real(10, 0);
    p.real(11, 363);
    p.entero(12, 0);
    p.entero(13, 1);
    p.texto(14, "Medicion|");
    p.ejecutar();
    // The procedure returns its row at execution, so the new key is read straight from the
    // statement, with no abrir or siguiente.
    return p.enteroDe(0);
}

// The store's statements, prepared once.
struct Grabador
{
    // base comes first because both transactions are initialized from it, in declaration order.
    // Writing and reading are kept apart so that the counter can be looked up between vouchers
    // while escritura is not running.
    Conexion &base;
    Transaccion escritura{base, Transaccion::Escritura};
    Transaccion lectura{base, Transaccion::Lectura};
    // Held by pointer so that they can be built in the constructor's body, once their transactions
    // have been started; as plain members they would be built before that.
    std::unique_ptr<Sentencia> contador, valor, comprobante, codigo, linea;
    // A fixed day, not the current one, so vouchers carry the same date in every run.
    std::int32_t hoy = dias(2026, 4, 1);

    explicit Grabador(Conexion &b) : base(b)
    {
        escritura.iniciar();
        lectura.iniciar();
        contador =
            std::make_unique<Sentencia>(base, escritura, "select VALOR from CODIGOS where ID = ? with lock");
        valor = std::make_unique<Sentencia>(base, lectura, "select VALOR from CODIGOS where ID = ?");
        comprobante = std::make_unique<Sentencia>(
            base, escritura, "EXECUTE PROCEDURE CUENTASMOVIMIENTOS_INSERT(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        codigo = std::make_unique<Sentencia>(base, escritura, "EXECUTE PROCEDURE CODIGOS_U(?,?)");
        linea = std::make_unique<Sentencia>(base, escritura,
                                            "EXECUTE PROCEDURE ARTICULOSMOVIMIENTOS_IU(?,?,?,?,?,?,?)");
        // Ends the transaction used for preparing, so that grabar and reemitir can start it
        // themselves. lectura stays open for siguienteNumero.
        escritura.confirmar();
    }

    // The counter as it stands, read outside the measured work (the window proposes it).
    std::int64_t siguienteNumero(int clave)
    {
        // A stored 41 gives 42, and a counter without a row gives 1. It reads through lectura and
        // takes no lock, so it does not hold up a writer; the lock is the work of reservar, inside
        // the writing transaction.
        valor->entero(0, clave);
        valor->abrir();
        std::int64_t numero = valor->siguiente() ? valor->enteroDe(0) : 0;
        valor->cerrar();
        return numero + 1;
    }

    // Locks the counter's row until escritura ends. In Firebird "with lock" locks a row when it is
    // fetched, so siguiente() is what does the work and its value is not used. Closing the cursor
    // does not release the lock.
    void reservar(int clave)
    {
        contador->entero(0, clave);
        contador->abrir();
        contador->siguiente();
        contador->cerrar();
    }

    // Runs inside the caller's transaction: escritura must be active, and both callers call
    // reservar first. The counter is set to the number just used, not to the next one, which is
    // what siguienteNumero expects. Voucher and counter are thus committed together or not at all.
    std::int64_t emitir(int clave, int sucursal, std::int64_t numero)
    {
        const std::int64_t id =
            insertarComprobante(*comprobante, medicion::numeroAlmacenado(sucursal, numero), hoy);
        codigo->entero(0, clave);
        codigo->real(1, static_cast<double>(numero));
        codigo->ejecutar();
        return id;
    }

    // A voucher of letter A, branch 1, the given number of lines, in one transaction.
    std::int64_t grabar(std::int64_t numero, int lineas)
    {
        // One transaction covers the counter's lock, the voucher, its lines and the new counter
        // value; the commit at the end also releases the lock. The voucher goes in first because
        // each line carries its key in parameter 2. Parameter 1 runs from 1 to lineas.
        escritura.iniciar();
        reservar(medicion::ClaveContadorGrabar);
        const std::int64_t id = emitir(medicion::ClaveContadorGrabar, 1, numero);
        Sentencia &l = *linea;
        for (int i = 0; i < lineas; ++i) {
            l.entero(0, 0);
            l.entero(1, 1 + i);
            l.entero(2, id);
            l.fecha(3, hoy);
            l.entero(4, -3);
            l.texto(5, "TORNILLO 3/8");
            l.real(6, 30);
            l.ejecutar();
        }
        escritura.confirmar();
        return id;
    }
};

int grabar(Conexion &base, int veces, int lineas)
{
    Grabador g(base);
    for (int i = 0; i <= veces; ++i) {
        // The number is looked up before the clocks start. Each round then gives elapsed and
        // processor time for the whole transaction, commit included, except round 0, which only
        // warms up.
        const std::int64_t numero = g.siguienteNumero(medicion::ClaveContadorGrabar);
        const double t = ahoraMs();
        const double cpu = medicion::cpuMs();
        g.grabar(numero, lineas);
        if (i > 0)
            muestra(ahoraMs() - t, medicion::cpuMs() - cpu);
    }
    return 0;
}

// Annuls an invoice of 24 lines and reissues it as A 0002-N, as the annulment does.
int reemitir(Conexion &base, int veces)
{
    Grabador g(base);
    // The annulment shares the Grabador's writing transaction because reservar and emitir use
    // statements bound to it. That makes annulling the old invoice, issuing the new one and moving
    // the lines a single commit.
    Transaccion &tr = g.escritura;
    tr.iniciar();
    Sentencia estado(
        base, tr,
        "select CANCELADA, CODIGO from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = ? with lock");
    Sentencia factura(
        base, tr,
        "select * from CUENTASMOVIMIENTOS, CUENTAS where CUENTASMOVIMIENTOS.IDCTA = CUENTAS.IDCTA "
        "and CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS = ?");
    Sentencia vendedor(base, tr, "select * from VENDEDORES where IDVENDEDOR = ?");
    Sentencia direccion(base, tr, "select * from DIRECCIONES where IDDIRECCION = ?");
    Sentencia anular(base, tr, "update CUENTASMOVIMIENTOS set cancelada = ? where IDCUENTASMOVIMIENTOS = ?");
    Sentencia mover(
        base, tr, "update ARTICULOSMOVIMIENTOS set IDCUENTASMOVIMIENTOS = ? where IDCUENTASMOVIMIENTOS = ?");
    LineasDeFactura lineas(base, tr);
    // Needed before the loop: g.grabar starts this same transaction, so the one used for preparing
    // has to be over by then.
    tr.confirmar();
    Filas filas;
    for (int i = 0; i <= veces; ++i) {
        // Each round makes its own invoice to annul, since one already annulled would fail the
        // check below. This and the lookup of the new number stay outside the measured time.
        const std::int64_t vieja = g.grabar(g.siguienteNumero(medicion::ClaveContadorGrabar), 24);
        const std::int64_t numero = g.siguienteNumero(medicion::ClaveContadorReemitir);
        const double t = ahoraMs();
        tr.iniciar();
        // "with lock" holds the invoice's row until the commit, so its state cannot change between
        // this check and the update. Only CANCELADA 0 passes; a missing invoice or any other value
        // ends the run.
        estado.entero(0, vieja);
        estado.abrir();
        if (!estado.siguiente() || estado.enteroDe(0) != 0)
            throw ErrorBase("the invoice is not in force");
        estado.cerrar();
        g.reservar(medicion::ClaveContadorReemitir);
        filas.vaciar();
        factura.entero(0, vieja);
        factura.abrir();
        factura.leer(filas);
        factura.cerrar();
        // The lines have to be read before mover runs: after it they belong to the new invoice and
        // the old key finds none.
        lineas.leer(vieja);
        for (Sentencia *s : {&vendedor, &direccion}) {
            s->entero(0, 1);
            s->abrir();
            s->leer(filas);
            s->cerrar();
        }
        // A value other than 0 takes the invoice out of the lists, whose condition is cancelada =
        // 0, and makes a second annulment fail the check above.
        anular.entero(0, 11);
        anular.entero(1, vieja);
        anular.ejecutar();
        const std::int64_t nueva =
            g.emitir(medicion::ClaveContadorReemitir, medicion::SucursalReemitir, numero);
        // The lines are not copied but given the new invoice's key, so emitir must have returned
        // it first. Parameter 0 is the new key and parameter 1 the old one; swapped, the statement
        // would look for lines under the new invoice.
        mover.entero(0, nueva);
        mover.entero(1, vieja);
        mover.ejecutar();
        tr.confirmar();
        if (i > 0)
            muestra(ahoraMs() - t);
    }
    return 0;
}

// The text of the first element of that name in an answer (the services' elements
// carry no prefix); empty when there is none.
std::string elemento(const std::string &xml, const std::string &nombre)
{
    // The closing bracket is part of what is searched, so "CAE" does not stop at "<CAEFchVto>"; an
    // opening tag with attributes is not found either. "<CbteNro>41</CbteNro>" gives "41". The
    // text ends at the next '<', and if there is none the rest of the answer is returned.
    const std::string abre = "<" + nombre + ">";
    const std::size_t inicio = xml.find(abre);
    if (inicio == std::string::npos)
        return {};
    const std::size_t desde = inicio + abre.size();
    return xml.substr(desde, xml.find('<', desde) - desde);
}

const std::string RutaWsfe = "/wsfev1/service.asmx";
// Used both as the ar namespace of the envelope and as the start of the action header, which have
// to name the same service.
const std::string EspacioWsfe = "http://ar.gov.afip.dif.FEV1/";

// A request of WSFEv1 byte for byte as the programs write it: the envelope, then the
// operation with the login ticket's Auth first.
std::string sobre(const std::string &operacion, const std::string &token, const std::string &sign,
                  std::int64_t cuit, const std::string &contenido)
{
    // contenido must already be finished XML with the ar prefix, since it is inserted as it
    // stands. The operation's name appears in the opening and the closing tag. The final line feed
    // belongs to the request.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ar=\"" +
           EspacioWsfe + "\"><soap:Header/><soap:Body><ar:" + operacion + "><ar:Auth><ar:Token>" + token +
           "</ar:Token><ar:Sign>" + sign + "</ar:Sign><ar:Cuit>" + std::to_string(cuit) +
           "</ar:Cuit></ar:Auth>" + contenido + "</ar:" + operacion + "></soap:Body></soap:Envelope>\n";
}

std::string accion(const std::string &operacion)
{
    // The quotation marks are part of the value: SOAP 1.1 sends the action as a quoted string.
    return "\"" + EspacioWsfe + operacion + "\"";
}

std::string importe(std::int64_t centavos)
{
    char texto[32];
    // Works on whole cents, so no rounding takes place: 36300 gives "363.00" and 6305 gives
    // "63.05", the two-digit format keeping the zero. Meant for amounts of zero or more, as the
    // remainder of a negative one would carry a sign of its own.
    std::snprintf(texto, sizeof texto, "%lld.%02lld", static_cast<long long>(centavos / 100),
                  static_cast<long long>(centavos % 100));
    return texto;
}

// The authorization figure's voucher (Medicion.h) as the store keeps its request.
std::string solicitudGuardada(const std::string &fecha, std::int64_t numero)
{
    // Amounts are kept here as whole cents, while pedidoCae writes the same ones with decimals: a
    // net of 30000 and IVA of 6300 are stored with total "36300" and sent as "363.00". The
    // arguments must follow the order of the format's fields. Number 0 stands in the request until
    // autorizar writes the real one.
    const std::int64_t neto = medicion::NetoElectronico, iva = medicion::IvaElectronico;
    char texto[640];
    std::snprintf(
        texto, sizeof texto,
        "{\"cbteFch\":\"%s\",\"cbteNro\":\"%lld\",\"cbteTipo\":\"%d\",\"cbtesAsoc\":[],\"concepto\":"
        "\"1\",\"condicionIvaReceptorId\":\"5\",\"docNro\":\"0\",\"docTipo\":\"99\",\"impIVA\":"
        "\"%lld\",\"impNeto\":\"%lld\",\"impOpEx\":\"0\",\"impTotConc\":\"0\",\"impTotal\":\"%lld\","
        "\"impTrib\":\"0\",\"iva\":[{\"baseImp\":\"%lld\",\"id\":\"5\",\"importe\":\"%lld\"}],"
        "\"monCotiz\":\"1\",\"monId\":\"PES\",\"periodoDesde\":\"\",\"periodoHasta\":\"\",\"ptoVta\":"
        "\"%d\"}",
        fecha.c_str(), static_cast<long long>(numero), medicion::CbteTipoElectronico,
        static_cast<long long>(iva), static_cast<long long>(neto), static_cast<long long>(neto + iva),
        static_cast<long long>(neto), static_cast<long long>(iva), medicion::PuntoVentaElectronico);
    return texto;
}

// The voucher's FECAESolicitar content as the programs write it.
std::string pedidoCae(const std::string &fecha, std::int64_t numero)
{
    // Asks for a single voucher, so the quantity is 1 and the first and last numbers are the same.
    // The total is net plus IVA, the remaining amounts being zero. Values changed here need the
    // same change in solicitudGuardada, which stores this request.
    const std::int64_t neto = medicion::NetoElectronico, iva = medicion::IvaElectronico;
    const std::string n = std::to_string(numero);
    return "<ar:FeCAEReq><ar:FeCabReq><ar:CantReg>1</ar:CantReg><ar:PtoVta>" +
           std::to_string(medicion::PuntoVentaElectronico) + "</ar:PtoVta><ar:CbteTipo>" +
           std::to_string(medicion::CbteTipoElectronico) +
           "</ar:CbteTipo></ar:FeCabReq><ar:FeDetReq><ar:FECAEDetRequest><ar:Concepto>1</ar:Concepto>"
           "<ar:DocTipo>99</ar:DocTipo><ar:DocNro>0</ar:DocNro><ar:CbteDesde>" +
           n + "</ar:CbteDesde><ar:CbteHasta>" + n + "</ar:CbteHasta><ar:CbteFch>" + fecha +
           "</ar:CbteFch><ar:ImpTotal>" + importe(neto + iva) +
           "</ar:ImpTotal><ar:ImpTotConc>0.00</ar:ImpTotConc><ar:ImpNeto>" + importe(neto) +
           "</ar:ImpNeto><ar:ImpOpEx>0.00</ar:ImpOpEx><ar:ImpTrib>0.00</ar:ImpTrib><ar:ImpIVA>" +
           importe(iva) +
           "</ar:ImpIVA><ar:MonId>PES</ar:MonId><ar:MonCotiz>1</ar:MonCotiz><ar:CondicionIVAReceptorId>5"
           "</ar:CondicionIVAReceptorId><ar:Iva><ar:AlicIva><ar:Id>5</ar:Id><ar:BaseImp>" +
           importe(neto) + "</ar:BaseImp><ar:Importe>" + importe(iva) +
           "</ar:Importe></ar:AlicIva></ar:Iva></ar:FECAEDetRequest></ar:FeDetReq></ar:FeCAEReq>";
}

// The authorization of one stored voucher with the least machinery: the login ticket
// the programs stored, the series' counter locked until the answer is stored, ARCA's
// last number checked against it, the state committed as sending before the request
// and the answer committed after, each statement prepared once.
struct Autorizador
{
    Conexion &base;
    // Three transactions because their lives differ. lectura stays open for lookups, serie holds
    // the counter's lock through both requests, and estado commits twice in the meantime. If
    // estado and serie were one, the first of those commits would release the lock before the
    // answer arrived.
    Transaccion lectura{base, Transaccion::Lectura};
    Transaccion serie{base, Transaccion::Escritura};
    Transaccion estado{base, Transaccion::Escritura};
    std::unique_ptr<Sentencia> ticket, ultimoConocido, contador, anotar, comprobante, listo, enviando, numero,
        autorizado;
    std::unique_ptr<ClienteHttps> https;
    std::int64_t cuit = 0;
    // fecha and hoy are the same day, as yyyymmdd text for the request and as a day count for the
    // database. Both are set once in the constructor, so a run that passes midnight keeps the day
    // it began on.
    std::string fecha;
    std::int32_t hoy = 0;

    Autorizador(Conexion &b, const std::string &carpeta) : base(b)
    {
        auto ini = leerIni(carpeta + "/Electronica.ini");
        lectura.iniciar();
        Sentencia ajustes(base, lectura, "select CUIT, TIEMPO_MAXIMO_MS from ELECTRONICA where ID = 1");
        ajustes.abrir();
        if (!ajustes.siguiente())
            throw ErrorBase("the database is not in the electronic regime");
        cuit = ajustes.enteroDe(0);
        // The time limit is the second column of the row being read, so the client is created
        // before ajustes is closed.
        https = std::make_unique<ClienteHttps>(ini["ServiciosSimulados"], ini["AutoridadesAdicionales"],
                                               static_cast<int>(ajustes.enteroDe(1)));
        ajustes.cerrar();
        // A ticket counts only if it has more than 600 seconds left, so it does not expire halfway
        // through the requests. The condition is evaluated each time autorizar opens the
        // statement.
        ticket = std::make_unique<Sentencia>(
            base, lectura,
            "select TOKEN, SIGN from ELECTRONICA_TICKETS where SERVICIO = 'wsfe' and AMBIENTE = 1 and "
            "VENCIMIENTO > dateadd(600 second to localtimestamp)");
        ultimoConocido = std::make_unique<Sentencia>(
            base, lectura, "select ULTIMO from ELECTRONICA_CONTADORES where PTOVTA = ? and CBTETIPO = ?");
        serie.iniciar();
        contador = std::make_unique<Sentencia>(
            base, serie,
            "select ULTIMO from ELECTRONICA_CONTADORES where PTOVTA = ? and CBTETIPO = ? with lock");
        anotar = std::make_unique<Sentencia>(
            base, serie, "update ELECTRONICA_CONTADORES set ULTIMO = ? where PTOVTA = ? and CBTETIPO = ?");
        serie.confirmar();
        estado.iniciar();
        comprobante = std::make_unique<Sentencia>(
            base, estado, "EXECUTE PROCEDURE CUENTASMOVIMIENTOS_INSERT(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        listo = std::make_unique<Sentencia>(
            base, estado,
            "insert into COMPROBANTES_ELECTRONICOS (IDCUENTASMOVIMIENTOS, PTOVTA, CBTETIPO, NUMERO, ESTADO, "
            "SOLICITUD, CAMBIO) values (?, ?, ?, ?, 1, ?, current_timestamp)");
        enviando =
            std::make_unique<Sentencia>(base, estado,
                                        "update COMPROBANTES_ELECTRONICOS set ESTADO = 2, NUMERO = ?, "
                                        "SOLICITUD = ?, INTENTOS = INTENTOS + "
                                        "1, CAMBIO = current_timestamp where IDCUENTASMOVIMIENTOS = ?");
        numero = std::make_unique<Sentencia>(
            base, estado, "update CUENTASMOVIMIENTOS set NUMERO = ? where IDCUENTASMOVIMIENTOS = ?");
        autorizado = std::make_unique<Sentencia>(
            base, estado,
            "update COMPROBANTES_ELECTRONICOS set ESTADO = 3, CAE = ?, CAE_VENCIMIENTO = ?, OBSERVACIONES = "
            "?, "
            "RESPUESTA = ?, CODIGO = '', MENSAJE = '', CAMBIO = current_timestamp where "
            "IDCUENTASMOVIMIENTOS = ?");
        estado.confirmar();
        const std::time_t ahora = std::time(nullptr);
        std::tm local{};
        localtime_r(&ahora, &local);
        char texto[16];
        std::strftime(texto, sizeof texto, "%Y%m%d", &local);
        fecha = texto;
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 3 become 2026 and 4.
        hoy = dias(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }

    // Serves both counter statements, which share their parameters and their single column. With
    // ultimoConocido it is a plain read; with contador it also leaves the row locked until serie
    // ends, so serie must be active. A series without a counter is an error, not a start from
    // zero.
    std::int64_t ultimoDe(Sentencia &s)
    {
        s.entero(0, medicion::PuntoVentaElectronico);
        s.entero(1, medicion::CbteTipoElectronico);
        s.abrir();
        if (!s.siguiente())
            throw ErrorBase("the series has no counter: the programs' side makes it");
        const std::int64_t ultimo = s.enteroDe(0);
        s.cerrar();
        return ultimo;
    }

    // The voucher stored ready with the next number of its series, as the store leaves it.
    std::int64_t grabar()
    {
        // This number is only a proposal, read without a lock. autorizar works it out again with
        // the counter locked and overwrites it in both tables. The voucher and its electronic row,
        // in state 1, are committed together.
        const std::int64_t propuesto = ultimoDe(*ultimoConocido) + 1;
        estado.iniciar();
        const std::int64_t id = insertarComprobante(
            *comprobante, medicion::numeroElectronico(medicion::PuntoVentaElectronico, propuesto), hoy);
        listo->entero(0, id);
        listo->entero(1, medicion::PuntoVentaElectronico);
        listo->entero(2, medicion::CbteTipoElectronico);
        listo->entero(3, propuesto);
        listo->texto(4, solicitudGuardada(fecha, 0));
        listo->ejecutar();
        estado.confirmar();
        return id;
    }

    void autorizar(std::int64_t id)
    {
        ticket->abrir();
        if (!ticket->siguiente())
            throw ErrorBase("no valid login ticket in the database: the programs' side logs in first");
        const std::string token = ticket->textoDe(0), sign = ticket->textoDe(1);
        ticket->cerrar();

        // From here to the last commit the series' counter stays locked, so two processes cannot
        // request the same number. The value read under the lock, not the one proposed by grabar,
        // decides the number.
        serie.iniciar();
        const std::int64_t conocido = ultimoDe(*contador);
        const std::string ultimo =
            elemento(https->post(RutaWsfe, accion("FECompUltimoAutorizado"),
                                 sobre("FECompUltimoAutorizado", token, sign, cuit,
                                       "<ar:PtoVta>" + std::to_string(medicion::PuntoVentaElectronico) +
                                           "</ar:PtoVta><ar:CbteTipo>" +
                                           std::to_string(medicion::CbteTipoElectronico) + "</ar:CbteTipo>")),
                     "CbteNro");
        // Both sides must agree before anything is requested: with 41 in the database and 41 at
        // ARCA, the voucher becomes 42. The empty case is tested first because stoll cannot
        // convert it. Nothing has been written at this point, so the voucher keeps its state 1.
        if (ultimo.empty() || std::stoll(ultimo) != conocido)
            throw ErrorBase("ARCA's last number (" + ultimo + ") is not the database's (" +
                            std::to_string(conocido) + ")");
        const std::int64_t n = conocido + 1;

        // The number and the exact request are committed in state 2 before it is sent. If the
        // process stops while waiting, the database still shows which number was asked for and
        // with what data.
        estado.iniciar();
        enviando->entero(0, n);
        enviando->texto(1, solicitudGuardada(fecha, n));
        enviando->entero(2, id);
        enviando->ejecutar();
        numero->texto(0, medicion::numeroElectronico(medicion::PuntoVentaElectronico, n));
        numero->entero(1, id);
        numero->ejecutar();
        estado.confirmar();

        const std::string respuesta =
            https->post(RutaWsfe, accion("FECAESolicitar"),
                        sobre("FECAESolicitar", token, sign, cuit, pedidoCae(fecha, n)));
        const std::string cae = elemento(respuesta, "CAE"), vence = elemento(respuesta, "CAEFchVto");
        // Accepts only result "A" with a CAE of 14 characters and an expiry of 8; a missing
        // element comes back empty and fails too. State 2 is already committed, so a refused
        // voucher stays in it, and the counter does not advance.
        if (elemento(respuesta, "Resultado") != "A" || cae.size() != 14 || vence.size() != 8)
            throw ErrorBase("not authorized: " + respuesta.substr(0, 400));

        estado.iniciar();
        autorizado->texto(0, cae);
        // The expiry comes as yyyymmdd: "20260411" is cut into 2026, 4 and 11. The length test
        // above guarantees the three pieces exist.
        autorizado->fecha(1, dias(std::stoi(vence.substr(0, 4)), std::stoi(vence.substr(4, 2)),
                                  std::stoi(vence.substr(6, 2))));
        autorizado->texto(2, "");
        autorizado->texto(3, respuesta.substr(0, 8000));
        autorizado->entero(4, id);
        autorizado->ejecutar();
        estado.confirmar();

        // The counter advances only after the CAE is committed, and this commit ends the lock.
        // Until then it holds the previous number, so a stop in between makes the next call find
        // ARCA one ahead and end at the comparison above.
        anotar->entero(0, n);
        anotar->entero(1, medicion::PuntoVentaElectronico);
        anotar->entero(2, medicion::CbteTipoElectronico);
        anotar->ejecutar();
        serie.confirmar();
    }

    // The measured vouchers that hold a CAE in the database.
    std::size_t autorizadosDesde(std::int64_t id)
    {
        // Counts from the given key upwards, so it relies on later vouchers having greater keys.
        // It reads through lectura, open since the constructor, and asks for state 3 together with
        // a complete CAE.
        Sentencia cuenta(base, lectura,
                         "select count(*) from COMPROBANTES_ELECTRONICOS where IDCUENTASMOVIMIENTOS >= ? and "
                         "ESTADO = 3 and char_length(CAE) = 14");
        cuenta.entero(0, id);
        cuenta.abrir();
        return cuenta.siguiente() ? static_cast<std::size_t>(cuenta.enteroDe(0)) : 0;
    }
};

// Each voucher stored ready outside the time, then its authorization; the first one
// sets up the TLS session and is not counted.
int autorizar(Conexion &base, const std::string &carpeta, int veces)
{
    Autorizador a(base, carpeta);
    std::int64_t primero = 0;
    for (int i = 0; i <= veces; ++i) {
        const std::int64_t id = a.grabar();
        const double t = ahoraMs();
        const double cpu = medicion::cpuMs();
        a.autorizar(id);
        if (i > 0)
            muestra(ahoraMs() - t, medicion::cpuMs() - cpu);
        // Round 0 is not measured, so the count starts at the voucher of round 1. main passes at
        // least 1 repetition, so that round takes place. When all are authorized and nobody else
        // adds vouchers, the final count equals the number of samples.
        if (i == 1)
            primero = id;
    }
    medicion::filas(a.autorizadosDesde(primero));
    return 0;
}

} // namespace

// Exit code 2 means a wrong call, either too few arguments or an unknown figure, and 1 a run that
// failed. The connection is opened before the figure is compared, so even an unknown name needs a
// reachable database.
int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FIGURA CARPETA [VECES]\n", argv[0]);
        return 2;
    }
    const std::string figura = argv[1];
    // atoi gives 0 for text that is not a number, and max raises that and negative values to 1.
    // Without the argument there are 20 repetitions; arranque does not use them.
    const int veces = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    try {
        auto base = conectar(argv[2]);
        if (figura == "arranque")
            return arranque(*base);
        if (figura == "listas")
            return listas(*base, veces);
        if (figura == "busqueda" || figura == "busquedaPrimera")
            return busqueda(*base, veces, figura == "busquedaPrimera");
        if (figura == "primera" || figura == "numero" || figura == "cliente" || figura == "abajo" ||
            figura == "mes" || figura == "largo")
            return marquel(*base, figura, veces);
        if (figura == "grabar")
            return grabar(*base, veces, 10);
        if (figura == "grabar24")
            return grabar(*base, veces, 24);
        if (figura == "reemitir")
            return reemitir(*base, veces);
        if (figura == "autorizar")
            return autorizar(*base, argv[2], veces);
        std::fprintf(stderr, "unknown figure %s\n", figura.c_str());
        return 2;
    } catch (const std::runtime_error &error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
