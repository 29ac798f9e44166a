#include "DisposicionElectronica.h"

#include "Comprobante.h"
#include "Utiles.h"
#include "Valida.h"

#include <algorithm>
#include <stdexcept>

namespace {

// ARCA's voucher types issued here: letter and document type of each.
struct TipoElectronico
{
    int codigo;
    int letra;
    int tipo;
};
constexpr TipoElectronico TiposElectronicos[] = {
    {1, Comprobante::LetraA, Comprobante::Factura},     {2, Comprobante::LetraA, Comprobante::NotaDebito},
    {3, Comprobante::LetraA, Comprobante::NotaCredito}, {6, Comprobante::LetraB, Comprobante::Factura},
    {7, Comprobante::LetraB, Comprobante::NotaDebito},  {8, Comprobante::LetraB, Comprobante::NotaCredito},
    {4, Comprobante::LetraA, Comprobante::Recibo},      {9, Comprobante::LetraB, Comprobante::Recibo},
};

const TipoElectronico *tipoDeCodigo(int codigo)
{
    const auto t = std::find_if(std::begin(TiposElectronicos), std::end(TiposElectronicos),
                                [codigo](const TipoElectronico &x) { return x.codigo == codigo; });
    return t == std::end(TiposElectronicos) ? nullptr : t;
}

constexpr int CategoriaConsumidorFinal = 3;
constexpr int CategoriaMonotributo = 5;
constexpr int DocumentoCuit = 80;
constexpr int DocumentoDni = 96;

QString textoCategoria(int categoria)
{
    switch (categoria) {
    case 1:
        return QStringLiteral("IVA Responsable Inscripto");
    case 2:
        return QStringLiteral("IVA Responsable No Inscripto");
    case CategoriaConsumidorFinal:
        return QStringLiteral("Consumidor Final");
    case 4:
        return QStringLiteral("IVA Sujeto Exento");
    case CategoriaMonotributo:
        return QStringLiteral("Responsable Monotributo");
    default:
        return {};
    }
}

QString textoFormaPago(const DatosImpresion &d)
{
    switch (d.formaPago) {
    case 1:
        return QStringLiteral("Contado");
    case 2:
        return QStringLiteral("Cuenta Corriente");
    case 3:
        return QStringLiteral("Tarjeta %1  Cupón %2").arg(d.tarjeta, d.cupon);
    default:
        return {};
    }
}

QString textoDocumento(const DatosImpresionElectronica &d)
{
    if (d.tipoDocumento == DocumentoCuit)
        return QStringLiteral("CUIT: ") +
               DisposicionElectronica::TextoCuit(QString::number(d.numeroDocumento).rightJustified(11, u'0'));
    if (d.tipoDocumento == DocumentoDni)
        return QStringLiteral("DNI: ") + QString::number(d.numeroDocumento);
    return {};
}

QString importe(const QString &texto)
{
    return QStringLiteral("$ ") + TextoDosDecimales(LeerNumero(texto));
}

QString tasa(double valor)
{
    return QStringLiteral("IVA %1%:").arg(TextoDosDecimales(valor));
}

// A text in lines of at most `ancho` columns, broken between words.
QStringList enLineas(const QString &texto, int ancho)
{
    QStringList lineas;
    QString actual;
    for (const QString &palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!actual.isEmpty() && actual.size() + 1 + palabra.size() > ancho) {
            lineas << actual;
            actual.clear();
        }
        actual += (actual.isEmpty() ? QString() : QStringLiteral(" ")) + palabra;
    }
    if (!actual.isEmpty())
        lineas << actual;
    return lineas;
}

// The page being laid out: every text cut at the width it is given and at the page's edge.
class Armado
{
public:
    Armado(HojaElectronica &hoja, QString fuente) : FHoja(hoja), FFuente(std::move(fuente)) {}

    void poner(int columna, int linea, const QString &texto, int ancho = -1)
    {
        const int disponible = FHoja.columnas - columna;
        const int largo = ancho < 0 ? disponible : std::min(ancho, disponible);
        const QString cortado = CortarEnCaracteres(TextoDeUnaLinea(texto), std::max(largo, 0));
        if (!cortado.trimmed().isEmpty())
            FHoja.textos.push_back({columna, linea, FFuente, cortado});
    }
    // Ending at the column before `fin`; an amount is never cut, a longer one starts further left.
    void derecha(int fin, int linea, const QString &texto)
    {
        poner(std::max(0, fin - static_cast<int>(texto.size())), linea, texto);
    }
    void separador(int linea) { poner(0, linea, QString(FHoja.columnas, QLatin1Char('-'))); }

private:
    HojaElectronica &FHoja;
    QString FFuente;
};

} // namespace

QString DisposicionElectronica::TextoCuit(const QString &cuit)
{
    const QString limpio = cuit.trimmed();
    const bool digitos =
        limpio.size() == 11 && std::all_of(limpio.begin(), limpio.end(), [](QChar c) { return c.isDigit(); });
    if (!digitos)
        return limpio;
    return limpio.left(2) + QLatin1Char('-') + limpio.mid(2, 8) + QLatin1Char('-') + limpio.right(1);
}

QString DisposicionElectronica::Rechazo(const DatosImpresionElectronica &d)
{
    const QString cae = d.cae.trimmed();
    if (cae.isEmpty())
        return QStringLiteral("El comprobante no tiene CAE: sin la autorizacion de ARCA no se imprime.");
    if (cae.size() != 14 || !std::all_of(cae.begin(), cae.end(), [](QChar c) { return c.isDigit(); }))
        return QStringLiteral("El CAE %1 no es valido (son 14 digitos): el comprobante no se imprime.")
            .arg(cae);
    if (!d.vencimientoCae.isValid())
        return QStringLiteral("El comprobante no tiene la fecha de vencimiento de su CAE: no se imprime.");
    const TipoElectronico *tipo = tipoDeCodigo(d.codigoComprobante);
    if (tipo == nullptr)
        return QStringLiteral(
                   "El tipo de comprobante %1 no es uno electronico de este sistema: no se imprime.")
            .arg(d.codigoComprobante);
    if (tipo->letra != d.comprobante.letra)
        return QStringLiteral("La letra del comprobante no es la de su tipo (codigo %1): no se imprime.")
            .arg(d.codigoComprobante);
    if (d.puntoVenta < 1 || d.puntoVenta > 99999)
        return QStringLiteral("El punto de venta %1 no es valido: el comprobante no se imprime.")
            .arg(d.puntoVenta);
    if (d.numero < 1 || d.numero > 99999999)
        return QStringLiteral("El numero %1 no es valido: el comprobante no se imprime.").arg(d.numero);
    if (d.qr.trimmed().isEmpty())
        return QStringLiteral("El comprobante no tiene su codigo QR: no se imprime.");
    return {};
}

HojaElectronica DisposicionElectronica::Disponer(const DatosImpresionElectronica &d, Formato formato)
{
    const QString rechazo = Rechazo(d);
    if (!rechazo.isEmpty())
        throw std::invalid_argument(rechazo.toStdString());
    const TipoElectronico &tipo = *tipoDeCodigo(d.codigoComprobante);
    const DatosImpresion &c = d.comprobante;

    HojaElectronica hoja;
    hoja.lineas = Lineas;
    const bool a4 = formato == Formato::A4;
    hoja.columnas = a4 ? 90 : 80;
    hoja.caracteresPorPulgada = a4 ? 12 : 10;
    // Square on paper (columns over cpi as lines over 6). On continuous paper it holds the
    // largest QR of a voucher at two dots a module, its quiet zone included.
    hoja.qr = a4 ? Recuadro{0, PrimeraLineaQr, 20, 10} : Recuadro{0, PrimeraLineaQr, 23, 14};
    Armado p(hoja, QStringLiteral("Draft %1cpi").arg(hoja.caracteresPorPulgada));
    const int w = hoja.columnas;
    const int medio = w / 2;
    // Issuer on the left of the letter's box, the voucher on its right.
    const int ancho = medio - 5;
    const int derecha = medio + 5;

    hoja.recuadros.push_back({medio - 3, 0, 7, 3});
    p.poner(medio, 1, Comprobante::TextoLetra(tipo.letra));
    p.poner(medio - 3, 3, QStringLiteral("COD. %1").arg(d.codigoComprobante, 2, 10, QLatin1Char('0')));

    p.poner(0, 0, d.emisor.razonSocial, ancho);
    p.poner(0, 1, d.emisor.domicilio, ancho);
    p.poner(0, 2, d.emisor.condicionIva, ancho);
    p.poner(0, 3, QStringLiteral("CUIT: ") + TextoCuit(d.emisor.cuit), ancho);
    // Unset in the settings: no label with a blank after it.
    if (d.emisor.inicioActividades.isValid())
        p.poner(0, 4,
                QStringLiteral("Inicio de Actividades: ") +
                    d.emisor.inicioActividades.toString(u"dd/MM/yyyy"),
                ancho);
    if (!d.emisor.ingresosBrutos.trimmed().isEmpty())
        p.poner(0, 5, QStringLiteral("Ingresos Brutos: ") + d.emisor.ingresosBrutos, ancho);

    p.poner(derecha, 0, Comprobante::TituloDeTipo(tipo.tipo).toUpper());
    p.poner(derecha, 1, QStringLiteral("Punto de Venta: %1").arg(d.puntoVenta, 5, 10, QLatin1Char('0')));
    p.poner(derecha, 2, QStringLiteral("Comp. Nro: %1").arg(d.numero, 8, 10, QLatin1Char('0')));
    p.poner(derecha, 3, QStringLiteral("Fecha de Emisión: ") + c.fecha);
    p.separador(6);

    p.poner(0, 7, QStringLiteral("Cliente: ") + c.razonSocial);
    p.poner(0, 8, QStringLiteral("Domicilio: ") + c.direccion);
    p.poner(0, 9, QStringLiteral("Cond. IVA: ") + textoCategoria(c.categoriaIVA), derecha - 1);
    p.poner(derecha, 9, textoDocumento(d));
    p.poner(0, 10, QStringLiteral("Cond. de venta: ") + textoFormaPago(c), derecha - 1);
    if (!c.numeroVendedor.trimmed().isEmpty())
        p.poner(derecha, 10, QStringLiteral("Vendedor: ") + c.numeroVendedor);
    p.separador(11);

    // Amounts of 16 columns at the right edge, the unit price in the 16 before them.
    const int finPrecio = w - 17;
    const int finDescripcion = finPrecio - 17;
    p.poner(0, 12, QStringLiteral("Cant."));
    p.poner(9, 12, QStringLiteral("Código y descripción"));
    p.derecha(finPrecio, 12, QStringLiteral("Precio Unit."));
    p.derecha(w, 12, QStringLiteral("Importe"));
    p.separador(13);
    int linea = PrimeraLineaDetalle;
    for (const LineaImpresion &fila : c.lineas) {
        if (fila.codigo.isEmpty())
            continue;
        p.derecha(7, linea, fila.cantidad.trimmed());
        p.poner(9, linea, fila.codigo + QLatin1Char(' ') + fila.descripcion, finDescripcion - 9);
        p.derecha(finPrecio, linea, TextoDosDecimales(LeerNumero(fila.precioConDescuento)));
        p.derecha(w, linea, TextoDosDecimales(LeerNumero(fila.importe)));
        ++linea;
    }
    p.separador(PrimeraLineaDetalle + GrillaLineas::Filas);
    p.poner(0, PrimeraLineaDetalle + GrillaLineas::Filas + 1, c.observacion1);
    p.poner(0, PrimeraLineaDetalle + GrillaLineas::Filas + 2, c.observacion2);

    linea = PrimeraLineaTotales;
    const auto total = [&](const QString &rotulo, const QString &monto) {
        p.derecha(finPrecio, linea, rotulo);
        p.derecha(w, linea, importe(monto));
        ++linea;
    };
    total(QStringLiteral("Subtotal:"), c.subTotal);
    if (LeerNumero(c.descuento) != 0)
        total(QStringLiteral("Descuento:"), c.descuento);
    if (LeerNumero(c.recargo) != 0)
        total(QStringLiteral("Recargo:"), c.recargo);
    // An A voucher shows the IVA apart; a B one has it inside its prices.
    if (tipo.letra == Comprobante::LetraA) {
        total(QStringLiteral("Importe Neto Gravado:"), c.subTotal1);
        total(tasa(c.tasaIVA1), c.iva1);
        if (LeerNumero(c.iva2) != 0)
            total(tasa(c.tasaIVA2), c.iva2);
    }
    total(QStringLiteral("Importe Total:"), c.total);

    linea = PrimeraLineaLeyendas;
    if (tipo.letra == Comprobante::LetraB && c.categoriaIVA == CategoriaConsumidorFinal) {
        p.poner(0, linea++, QStringLiteral("Régimen de Transparencia Fiscal al Consumidor (Ley 27.743)"));
        p.poner(0, linea++, QStringLiteral("IVA Contenido: ") + importe(d.ivaContenido));
        p.poner(0, linea++,
                QStringLiteral("Otros Impuestos Nacionales Indirectos: ") +
                    importe(d.otrosImpuestosNacionalesIndirectos));
    } else if (tipo.letra == Comprobante::LetraA && c.categoriaIVA == CategoriaMonotributo) {
        // RG 5003: the IVA of an A voucher to a Monotributista counts only in its own regime.
        const QStringList leyenda = enLineas(
            QStringLiteral("El crédito fiscal discriminado en el presente comprobante, sólo podrá ser "
                           "computado a efectos del Régimen de Sostenimiento e Inclusión Fiscal para "
                           "Pequeños Contribuyentes de la Ley Nº 27.618"),
            w);
        for (const QString &l : leyenda)
            p.poner(0, linea++, l);
    }

    const int alLadoDelQr = hoja.qr.columna + hoja.qr.ancho + 2;
    // A voucher issued under an advance code names it so; its expiry is the code's last day.
    const QString codigo = d.caea ? QStringLiteral("CAEA") : QStringLiteral("CAE");
    p.poner(alLadoDelQr, PrimeraLineaQr + 1, codigo + QStringLiteral(" N°: ") + d.cae.trimmed());
    p.poner(alLadoDelQr, PrimeraLineaQr + 2,
            QStringLiteral("Fecha de Vto. de ") + codigo + QStringLiteral(": ") +
                d.vencimientoCae.toString(u"dd/MM/yyyy"));
    p.poner(alLadoDelQr, PrimeraLineaQr + 4, QStringLiteral("Comprobante Autorizado por ARCA"));
    return hoja;
}
