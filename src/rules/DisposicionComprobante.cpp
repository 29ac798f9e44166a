#include "DisposicionComprobante.h"

#include "Utiles.h"
#include "Valida.h"

namespace {

// The title is the type's caption in capitals: "FACTURA", "NOTA DE DEBITO" and so on.
QString textoDocumento(int tipo)
{
    return Comprobante::TituloDeTipo(tipo).toUpper();
}

QString textoCategoria(int categoria)
{
    switch (categoria) {
    case 1:
        return QStringLiteral("RESPONSABLE INSCRIPTO");
    case 2:
        return QStringLiteral("RESPONSABLE NO INSCRIPTO");
    case 3:
        return QStringLiteral("CONSUMIDOR FINAL");
    case 4:
        return QStringLiteral("EXENTO");
    case 5:
        return QStringLiteral("RESPONSABLE MONOTRIBUTO");
    default:
        return {};
    }
}

QString textoFormaPago(int forma)
{
    switch (forma) {
    case 1:
        return QStringLiteral("Contado");
    case 2:
        return QStringLiteral("Cta.Cte.");
    case 3:
        return QStringLiteral("Tarjeta");
    default:
        return {};
    }
}

QString fmt10(const QString &texto)
{
    return NumeroDerecha(texto, 10);
}

QString fmt10(double valor)
{
    return NumeroDerecha(TextoDosDecimales(valor), 10);
}

// The print head of one copy: the current line only moves down.
class Disposicion
{
public:
    void ImprimirTexto(int columna, const QString &texto)
    {
        ImprimirTextoEn(FLineaImpresion, columna, texto);
    }
    void ImprimirTextoEn(int linea, int columna, const QString &texto)
    {
        FTextos.push_back({columna, linea, FFuente, texto});
    }
    void AvanzarLineas(int n) { FLineaImpresion += n; }
    void IrALinea(int linea) { FLineaImpresion = linea; }
    int linea() const { return FLineaImpresion; }
    void Fuente(const QString &nombre) { FFuente = nombre; }

    std::vector<TextoImpreso> FTextos;

private:
    int FLineaImpresion = 0;
    QString FFuente = FuenteDraft12;
};

} // namespace

std::vector<TextoImpreso> DisposicionComprobante(const DatosImpresion &d,
                                                 const std::function<void()> &antesDeCadaFila)
{
    // Without a first rate the form's header sits higher; from line 43 down both are alike.
    const bool conTasa = d.tasaIVA1 != 0;
    Disposicion p;

    p.ImprimirTexto(0, QStringLiteral("  "));
    p.AvanzarLineas(conTasa ? 4 : 1);
    p.ImprimirTexto(54, textoDocumento(d.tipoComprobante));
    p.AvanzarLineas(2);
    p.ImprimirTexto(65, d.fecha);
    p.AvanzarLineas(conTasa ? 5 : 1);
    p.ImprimirTexto(6, d.razonSocial);
    p.ImprimirTexto(86, d.numeroVendedor);
    p.AvanzarLineas(1);
    p.ImprimirTexto(6, d.direccion);
    p.AvanzarLineas(2);
    p.Fuente(FuenteDraft17);
    p.ImprimirTexto(9, textoCategoria(d.categoriaIVA));
    p.Fuente(FuenteDraft12);
    p.ImprimirTexto(30, QStringLiteral("CUIT: ") + d.cuit);
    p.AvanzarLineas(2);
    p.ImprimirTexto(11, textoFormaPago(d.formaPago));
    if (d.formaPago == 3)
        p.ImprimirTexto(20,
                        QStringLiteral("TARJETA: ") + d.tarjeta + QStringLiteral(" CUPON N°: ") + d.cupon);
    p.AvanzarLineas(3);

    for (const LineaImpresion &fila : d.lineas) {
        if (antesDeCadaFila)
            antesDeCadaFila();
        if (fila.codigo.isEmpty())
            continue;
        p.AvanzarLineas(1);
        p.ImprimirTexto(2, fila.cantidad);
        p.ImprimirTexto(10,
                        CortarEnCaracteres(QString(fila.codigo + QLatin1Char(' ') + fila.descripcion), 56));
        p.ImprimirTexto(69, fmt10(fila.precioConDescuento));
        p.ImprimirTexto(86, fmt10(fila.importe));
    }

    p.IrALinea(43);
    p.AvanzarLineas(2);
    p.ImprimirTexto(1, CortarEnCaracteres(d.observacion1, 80));
    p.AvanzarLineas(1);
    p.ImprimirTexto(1, CortarEnCaracteres(d.observacion2, 80));
    p.AvanzarLineas(1);
    const bool conDescuento = LeerNumero(d.descuento) != 0;
    const bool conRecargo = LeerNumero(d.recargo) != 0;
    if (conDescuento)
        p.ImprimirTexto(75, QStringLiteral("Descuento: ") + fmt10(d.descuento));
    // Both together: the surcharge goes on the free line below instead of over the discount.
    if (conRecargo)
        p.ImprimirTextoEn(p.linea() + (conDescuento ? 1 : 0), 75,
                          QStringLiteral("  Recargo: ") + fmt10(d.recargo));
    p.AvanzarLineas(3);

    // Only the customers that are charged IVA apart see the rates and the tax columns.
    const bool discrimina = d.categoriaIVA == 1 || d.categoriaIVA == 2;
    if (discrimina) {
        p.ImprimirTexto(55, fmt10(d.tasaIVA1) + QLatin1Char('%'));
        p.ImprimirTexto(69, fmt10(d.tasaIVA2) + QLatin1Char('%'));
    }
    p.AvanzarLineas(1);
    if (discrimina) {
        p.ImprimirTexto(4, fmt10(d.subTotal));
        p.ImprimirTexto(22, fmt10(0.0));
        p.ImprimirTexto(37, fmt10(d.subTotal1));
        p.ImprimirTexto(55, fmt10(d.iva1));
        p.ImprimirTexto(69, fmt10(d.iva2));
    }
    p.ImprimirTexto(86, fmt10(d.total));
    if (!d.cai.isEmpty()) {
        p.AvanzarLineas(2);
        p.ImprimirTexto(1, QStringLiteral("C.A.I. N°: ") + d.cai + QStringLiteral("   Fecha de Vto.: ") +
                               d.caiVencimiento);
    }
    return std::move(p.FTextos);
}
