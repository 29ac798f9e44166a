#pragma once

#include "Comprobante.h"
#include "DatosReimpresion.h"
#include "GuardiaNumero.h"

#include <memory>
#include <optional>
#include <QString>
#include <stdexcept>

class Dataset;
class TmFacturacion;

// The operation the window asks for, on plain values.
struct PedidoAnulacion
{
    enum Operacion
    {
        Anulacion = 1,
        AnulacionYReemision = 2
    };

    // IDCUENTASMOVIMIENTOS of the invoice picked in the list.
    qint64 idComprobante = 0;
    int operacion = Anulacion;
    // Letter, branch and number of the reissue.
    int letra = Comprobante::LetraA;
    qint64 sucursal = 0;
    qint64 numero = 0;
};

// A committed reissue: the new invoice and what its reprint shows.
struct Reemision
{
    qint64 idComprobante = 0;
    // "A 0001-00000042".
    QString numeroConLetra;
    DatosReimpresion reimpresion;
};

// A step of the operation failed and everything of it was undone; the text is what the operator is told.
class ErrorAnulacion : public std::runtime_error
{
public:
    explicit ErrorAnulacion(const QString &mensaje, bool delContador = false);
    const QString &mensaje() const { return m_mensaje; }
    // The step that failed was the reissue's number counter.
    bool delContador() const { return m_delContador; }

private:
    QString m_mensaje;
    bool m_delContador;
};

// Annuls an invoice in force, or annuls it and stores it again under a new
// letter, branch and number with its lines, in one transaction of the data
// module: either every change stays or none does. The new number is guarded
// against other stations as every stored voucher number is (GuardiaNumero).
class AnulacionFacturas
{
public:
    static constexpr int Anulada = 11;

    explicit AnulacionFacturas(TmFacturacion &datos);
    ~AnulacionFacturas();

    // The reissue when there was one. Throws ErrorAnulacion when a step fails and
    // DbError when a read fails; the transaction is rolled back in both cases.
    std::optional<Reemision> Grabar(const PedidoAnulacion &pedido);

private:
    std::optional<Reemision> GrabarEnTransaccion(const PedidoAnulacion &pedido);
    void ComprobarVigente(qint64 id);
    Reemision Reemitir(const PedidoAnulacion &pedido);
    DatosReimpresion LeerReimpresion(const PedidoAnulacion &pedido);
    void MarcarAnulada(qint64 id);
    void BorrarLineas(qint64 id);
    qint64 InsertarFactura(const DatosFactura &vieja, const QString &numero);
    void ReservarNumero(const PedidoAnulacion &pedido);
    void GrabarContador(const PedidoAnulacion &pedido);
    void MoverLineas(qint64 desde, qint64 hacia);

    TmFacturacion &m_datos;
    GuardiaNumero m_guardia;
    // The picked invoice, read by its key with its customer.
    std::unique_ptr<Dataset> m_factura;
    // Its annulment state, read with a lock that keeps other stations off it until the end.
    std::unique_ptr<Dataset> m_estado;
};
