#include "TmFacturacion.h"

#include "CarpetaPrograma.h"
#include "DbError.h"
#include "IniFile.h"
#include "Plataforma.h"

#include <cmath>
#include <QDir>
#include <QFileInfo>

TmFacturacion *mFacturacion = nullptr;

namespace {

const QString SeccionServidor = QStringLiteral("Servidor");

QStringList columnas(const char *lista)
{
    return QString::fromLatin1(lista).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const char *const ColumnasEmpresa = "ID RAZONSOCIAL CALLE NRO PISO DPTO CP LOCALIDAD PROVINCIA PAIS CUIT IVA "
                                    "TELEFONOS FAX CELULAR MAIL PAGINA IBRUTOS FECHADEINICIO";
const char *const ColumnasCuentas =
    "IDCTA CUIT DOMICILIO RAZONSOCIAL TIPO IVA COMUNICACIONES DESCUENTO SALDO IDVENDEDOR";
const char *const ColumnasArticulos = "IDARTICULOS CODIGO DETALLE PRECIODEVENTA";
const char *const ColumnasVendedores = "IDVENDEDOR APELLIDO NOMBRE COMISION NOMBRECOMPLETO NUMERO";
const char *const ColumnasFacturacion =
    "IDCUENTASMOVIMIENTOS IDCTA NUMERO FECHA CODIGO IMPORTE BONIFICACION RECARGO IVA1 IVA2 IMPUESTOS TOTAL "
    "SALDO CANCELADA IDVENDEDOR OBSERVACIONES RAZONSOCIAL CUIT DOMICILIO IVA";
const char *const ColumnasMovFac = "ID IDARTICULO IDCUENTASMOVIMIENTOS FECHA CANTIDAD DETALLE COSTO CODIGO";

QStringList lineas(std::initializer_list<const char *> texto)
{
    QStringList resultado;
    for (const char *linea : texto)
        resultado << QString::fromUtf8(linea);
    return resultado;
}

} // namespace

QString ConfiguracionInicial::nombreBase() const
{
    if (host.trimmed().isEmpty())
        return base;
    return host + QLatin1Char(':') + base;
}

ConfiguracionInicial ConfiguracionInicial::leer(const QString &archivo)
{
    const IniFile ini(archivo);
    ConfiguracionInicial configuracion;
    configuracion.monitor = ini.readInteger(SeccionServidor, QStringLiteral("Monitor"), 1) != 0;
    configuracion.host = ini.readString(SeccionServidor, QStringLiteral("Host"), QString());
    configuracion.base = ini.readString(SeccionServidor, QStringLiteral("Base"), configuracion.base);
    configuracion.problema = ini.problema();
    return configuracion;
}

TmFacturacion::TmFacturacion(QObject *parent)
    : QObject(parent),
      // Direct: the company's row, read at start-up and again on demand.
      qEmpresa(Base, ClientPath::Direct, lineas({"select * from  EMPRESA", "where ID = 1"}),
               columnas(ColumnasEmpresa)),
      // Direct: the customer search, refreshed all day.
      qCliente(Base, ClientPath::Direct,
               lineas({"select * from CUENTAS", "WHERE TIPO >= 2", "order by RAZONSOCIAL"}),
               columnas(ColumnasCuentas)),
      // Every account stored since a transaction number, with whether it is a customer
      // still (one that stops being one leaves the list).
      cambiosCliente(Base, qCliente, QStringLiteral("IDCTA"), QStringLiteral("TRANSACCION"),
                     lineas({"select CUENTAS.*, iif(TIPO >= 2, 1, 0) as ENLISTA from CUENTAS",
                             "where TRANSACCION >= :desde"})),
      // Direct: the article search, a hundred thousand rows.
      qStock(Base, ClientPath::Direct, lineas({"select * from ARTICULOS"}), columnas(ColumnasArticulos)),
      // Direct: an article looked up at every code typed in the grid.
      qStockCodi(Base, ClientPath::Direct, lineas({"select * from ARTICULOS", "where codigo = :IDCODIGO"}),
                 columnas(ColumnasArticulos)),
      // Direct: a counter or setting looked up at every number proposed.
      qCodigos(Base, ClientPath::Direct, lineas({"select * from CODIGOS", "where ID = :xID"})),
      // Direct: a customer's address, looked up at every customer chosen.
      qDomicilio(Base, ClientPath::Direct, lineas({"select * from DIRECCIONES", "where IDDIRECCION = :xID"})),
      // Direct: a customer's phone, looked up at every customer chosen.
      qComunicaciones(Base, ClientPath::Direct,
                      lineas({"select * from COMUNICACIONES", "where IDCOMUNICAR = :xID"})),
      // Driver: its ITEMS is a blob, which the client class does not take.
      qListas(Base, ClientPath::Driver, lineas({"select * from LISTAS", "where LISTA = :xLista"}),
              columnas("LISTA ITEMS")),
      // Direct: a salesperson looked up at every customer chosen.
      qVendedores(Base, ClientPath::Direct, lineas({"select * from VENDEDORES", "where IDVENDEDOR =  :xID"})),
      // Direct: the salesperson search.
      qVenBrowser(Base, ClientPath::Direct, lineas({"select * from VENDEDORES", "order by APELLIDO"}),
                  columnas(ColumnasVendedores)),
      cliente_U(Base, lineas({"  UPDATE CUENTAS", "  SET", "    DOMICILIO = :xDOM,",
                              "    COMUNICACIONES = :xCOM", "  WHERE", "  (IDCTA = :xID)"})),
      // Direct: the invoice list, filtered and paged as the operator browses.
      qFacturacion(Base, ClientPath::Direct, {}, columnas(ColumnasFacturacion)),
      // Direct: the lines of the invoice under the cursor, read at every move. Every line
      // of the voucher: a free-text line (article 0) and a line whose article was
      // deleted have no article row and show the free-text code, as the print does.
      qMovFac(Base, ClientPath::Direct,
              lineas({"select ARTICULOSMOVIMIENTOS.*, coalesce(ARTICULOS.CODIGO, '999999') as CODIGO",
                      "from  ARTICULOSMOVIMIENTOS left join ARTICULOS on IDARTICULO =  IDARTICULOS",
                      "where  IDCUENTASMOVIMIENTOS = :IDCUENTASMOVIMIENTOS",
                      // "+ 0": the invoice's few lines are sorted; ordering by the bare key
                      // makes the engine walk the key index of every line ever stored.
                      "order by ARTICULOSMOVIMIENTOS.ID + 0"}),
              columnas(ColumnasMovFac)),
      qActu(Base, {}),
      cliente_I(
          Base, QStringLiteral("CUENTAS_INSERT"),
          columnas("IDCTA TIPO CUIT IVA RAZONSOCIAL DOMICILIO COMUNICACIONES DESCUENTO SALDO IDVENDEDOR")),
      Direcciones_I(Base, QStringLiteral("DIRECCIONES_INSERT"),
                    columnas("IDDIRECCION IDCTA TIPO CALLE NRO PISODPTO CP LOCALIDAD PROVINCIA PAIS")),
      Comunicaciones_I(Base, QStringLiteral("COMUNICACIONES_INSERT"),
                       columnas("IDCOMUNICAR IDCTA TIPO MEDIO DETALLE")),
      clientesMov_I(
          Base, QStringLiteral("CUENTASMOVIMIENTOS_INSERT"),
          columnas("IDCUENTASMOVIMIENTOS IDCTA NUMERO FECHA CODIGO IMPORTE BONIFICACION RECARGO IVA1 "
                   "IVA2 IMPUESTOS SALDO CANCELADA IDVENDEDOR OBSERVACIONES")),
      ArticulosMov_I(Base, QStringLiteral("ARTICULOSMOVIMIENTOS_IU"),
                     columnas("ID IDARTICULO IDCUENTASMOVIMIENTOS FECHA CANTIDAD DETALLE COSTO")),
      codigos_U(Base, QStringLiteral("CODIGOS_U"), columnas("ID VALOR"))
{}

TmFacturacion::~TmFacturacion()
{
    if (mFacturacion == this)
        mFacturacion = nullptr;
}

void TmFacturacion::DataModuleCreate()
{
    DataModuleCreate(CarpetaPrograma());
}

void TmFacturacion::DataModuleCreate(const QString &carpeta)
{
    ListaCargada.clear();
    FConfiguracion =
        ConfiguracionInicial::leer(Plataforma::rutaConfiguracion(carpeta, QStringLiteral("Inicial.Ini")));
    BaseMonitor().setEnabled(FConfiguracion.monitor);
    FCredenciales =
        Credentials::load(QFileInfo(Plataforma::rutaConfiguracion(carpeta, Credentials::fileName())).path());
    if (!FConfiguracion.problema.isEmpty())
        emit aviso(FConfiguracion.problema);
    if (!FCredenciales.warning.isEmpty())
        emit aviso(FCredenciales.warning);
    Conectar();
}

bool TmFacturacion::Conectar()
{
    try {
        Base.open(FConfiguracion.nombreBase(), FCredenciales.user, FCredenciales.password);
        // Parameterised queries open with an unset (null) parameter and find no row.
        qStockCodi.setParam(QStringLiteral("IDCODIGO"), QVariant(QMetaType::fromType<QString>()));
        for (Dataset *consulta : {&qCodigos, &qDomicilio, &qVendedores})
            consulta->setParam(QStringLiteral("xID"), QVariant(QMetaType::fromType<int>()));
        qListas.setParam(QStringLiteral("xLista"), QVariant(QMetaType::fromType<QString>()));
        // Read whole: the connection may be to another database than before.
        qCliente.close();
        RefrescarClientes();
        {
            Dataset registro(Base, {QStringLiteral("select count(*) from RDB$RELATIONS"),
                                    QStringLiteral("where RDB$RELATION_NAME = 'NUMEROS_EMITIDOS'")});
            registro.open();
            FRegistraNumeros = registro.value(0).toInt() > 0;
        }
        if (!FRegistraNumeros)
            emit aviso(
                QStringLiteral("La base de datos no lleva el registro de numeros emitidos (falta la tabla "
                               "NUMEROS_EMITIDOS): un numero ya emitido no se puede rechazar. Actualice la "
                               "base con scripts/migrar-numeros.sh como indica el README."));
        if (!cambiosCliente.tracking())
            emit aviso(QStringLiteral("La base de datos no registra que clientes cambiaron (falta la columna "
                                      "CUENTAS.TRANSACCION): la busqueda de clientes los lee todos cada vez. "
                                      "Actualice la base como indica el README."));
        for (Dataset *consulta :
             {&qEmpresa, &qStockCodi, &qCodigos, &qDomicilio, &qListas, &qVendedores, &qVenBrowser})
            consulta->open();
        qStock.close();
        if (FArticulosAlConectar)
            qStock.open();
        FMensajeError.clear();
        return true;
    } catch (const DbError &error) {
        FMensajeError = QStringLiteral("Error conectando con la base de datos.\n\nMensaje de error: \n") +
                        error.message();
        Base.close();
        emit errorConexion(FMensajeError);
        return false;
    }
}

void TmFacturacion::ConfirmarTransaccion()
{
    Base.commit();
}

void TmFacturacion::DeshacerTransaccion() noexcept
{
    Base.rollback();
}

void TmFacturacion::RecargarEmpresa()
{
    qEmpresa.close();
    qEmpresa.open();
}

void TmFacturacion::RefrescarClientes()
{
    cambiosCliente.refresh();
}

const QStringList &TmFacturacion::CargarLista(const QString &nombre)
{
    ListaCargada.clear();
    qListas.close();
    qListas.setParam(QStringLiteral("xLista"), nombre);
    qListas.open();
    if (!qListas.eof()) {
        const QVariant items = qListas.field(QStringLiteral("ITEMS"));
        const QString texto = items.typeId() == QMetaType::QByteArray ? QString::fromUtf8(items.toByteArray())
                                                                      : items.toString();
        ListaCargada = texto.split(QLatin1Char('\n'));
        for (QString &item : ListaCargada)
            if (item.endsWith(QLatin1Char('\r')))
                item.chop(1);
        // A trailing line break does not make an empty last item.
        if (!ListaCargada.isEmpty() && ListaCargada.last().isEmpty())
            ListaCargada.removeLast();
    }
    qListas.close();
    return ListaCargada;
}

std::optional<double> TmFacturacion::ValorCodigo(int id)
{
    qCodigos.close();
    qCodigos.setParam(QStringLiteral("xID"), id);
    qCodigos.open();
    if (qCodigos.eof())
        return std::nullopt;
    return qCodigos.value(1).toDouble();
}

std::optional<qint64> TmFacturacion::ValorCodigoEntero(int id)
{
    const auto valor = ValorCodigo(id);
    if (!valor)
        return std::nullopt;
    return static_cast<qint64>(std::nearbyint(*valor));
}

void TmFacturacion::AbrirAparte(const TmFacturacion &principal)
{
    FConfiguracion = principal.FConfiguracion;
    FCredenciales = principal.FCredenciales;
    Base.open(FConfiguracion.nombreBase(), FCredenciales.user, FCredenciales.password);
}

void TmFacturacion::AbrirOtraConexion(Connection &otra) const
{
    otra.open(FConfiguracion.nombreBase(), FCredenciales.user, FCredenciales.password);
}
