#include "TipoComprobanteFiscal.h"

std::optional<int> TipoComprobanteFiscal::Codigo(int tipoComprobante, int letra)
{
    if (tipoComprobante < 1 || tipoComprobante > 4 || (letra != 1 && letra != 2))
        return std::nullopt;
    if (tipoComprobante == 4)
        return letra == 1 ? ReciboA : ReciboB;
    return (letra == 1 ? 0 : 5) + tipoComprobante;
}

int TipoComprobanteFiscal::TipoDeCodigo(int codigo)
{
    switch (codigo) {
    case FacturaA:
    case NotaDebitoA:
    case NotaCreditoA:
        return codigo;
    case FacturaB:
    case NotaDebitoB:
    case NotaCreditoB:
        return codigo - 5;
    case ReciboA:
    case ReciboB:
        return 4;
    default:
        return 0;
    }
}

int TipoComprobanteFiscal::LetraDeCodigo(int codigo)
{
    const int tipo = TipoDeCodigo(codigo);
    if (tipo == 0)
        return 0;
    return codigo == tipo || codigo == ReciboA ? 1 : 2;
}

bool TipoComprobanteFiscal::EsNota(int codigo)
{
    const int tipo = TipoDeCodigo(codigo);
    return tipo == 2 || tipo == 3;
}

QString TipoComprobanteFiscal::Nombre(int codigo)
{
    static const char *const nombres[] = {"Factura", "Nota de Debito", "Nota de Credito", "Recibo"};
    const int tipo = TipoDeCodigo(codigo);
    if (tipo == 0)
        return QString();
    return QLatin1String(nombres[tipo - 1]) + (LetraDeCodigo(codigo) == 1 ? u" A" : u" B");
}
