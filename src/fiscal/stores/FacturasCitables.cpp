#include "FacturasCitables.h"

#include "Dataset.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

#include <QDate>

FacturasCitables::FacturasCitables(TmFacturacion &datos)
    : FLista(std::make_unique<Dataset>(
          datos.Base,
          QStringList{
              QStringLiteral("select e.IDCUENTASMOVIMIENTOS, e.CBTETIPO, e.PTOVTA, e.NUMERO, m.FECHA, "
                             "m.TOTAL,"),
              QStringLiteral("lpad(cast(e.PTOVTA as varchar(5)), 5, '0') || '-' || "
                             "lpad(cast(e.NUMERO as varchar(8)), 8, '0') as COMPROBANTE"),
              QStringLiteral("from COMPROBANTES_ELECTRONICOS e join CUENTASMOVIMIENTOS m"),
              QStringLiteral("on m.IDCUENTASMOVIMIENTOS = e.IDCUENTASMOVIMIENTOS"),
              QStringLiteral("where m.IDCTA = :IDCTA and e.CBTETIPO = :CBTETIPO and e.ESTADO = 3"),
              QStringLiteral("order by m.FECHA desc, e.NUMERO desc")}))
{}

FacturasCitables::~FacturasCitables() = default;

bool FacturasCitables::Leer(qint64 idCuenta, int letra)
{
    FLista->close();
    FLista->setParam(QStringLiteral("IDCTA"), idCuenta);
    FLista->setParam(QStringLiteral("CBTETIPO"), TipoComprobanteFiscal::Codigo(1, letra).value_or(0));
    FLista->open();
    FLista->first();
    return !FLista->eof();
}

std::optional<ComprobanteAsociado> FacturasCitables::Elegida(qint64 cuitEmisor) const
{
    if (FLista->eof())
        return std::nullopt;
    const auto campo = [this](const char *nombre) { return FLista->field(QString::fromLatin1(nombre)); };
    ComprobanteAsociado a;
    a.tipo = campo("CBTETIPO").toInt();
    a.ptoVta = campo("PTOVTA").toInt();
    a.nro = campo("NUMERO").toLongLong();
    a.cuit = cuitEmisor;
    a.cbteFch = campo("FECHA").toDate().toString(QStringLiteral("yyyyMMdd"));
    return a;
}
