#pragma once

#include <optional>
#include <QString>

// The service's voucher type code (CbteTipo) of a document type and letter, and back.
// Document types as the voucher window cycles them: 1 Factura, 2 Nota de Debito,
// 3 Nota de Credito, 4 Recibo; letters 1 = A, 2 = B.
class TipoComprobanteFiscal
{
public:
    static constexpr int FacturaA = 1;
    static constexpr int NotaDebitoA = 2;
    static constexpr int NotaCreditoA = 3;
    static constexpr int FacturaB = 6;
    static constexpr int NotaDebitoB = 7;
    static constexpr int NotaCreditoB = 8;
    // ARCA lists "Facturas y recibos clase A ... B" among the vouchers it authorizes:
    // a Recibo goes like an invoice, in a series of its own.
    static constexpr int ReciboA = 4;
    static constexpr int ReciboB = 9;

    // Empty for an unknown type or letter: nothing to authorize.
    static std::optional<int> Codigo(int tipoComprobante, int letra);
    // The document type (1 to 4) of a code; 0 for a code not issued here.
    static int TipoDeCodigo(int codigo);
    // The letter (1 = A, 2 = B) of a code; 0 for a code not issued here.
    static int LetraDeCodigo(int codigo);
    // A debit or credit note, which must cite what it corrects.
    static bool EsNota(int codigo);
    // "Factura A", "Nota de Credito B", "Recibo A"; empty for a code not issued here.
    static QString Nombre(int codigo);
};
