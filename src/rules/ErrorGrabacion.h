#pragma once

#include <QString>
#include <stdexcept>

// The steps of a write of either program (storing a voucher; annulling or reissuing
// an invoice), each with the text the operator sees when it fails.
enum class PasoGrabacion
{
    Cuenta,            // new account
    Direccion,         // its address
    Telefono,          // its phone
    ActualizarCliente, // the account pointed at both
    Comprobante,       // the voucher row (a reissued invoice's too)
    NroFactura,        // the number counter
    Movimientos,       // a line
    Vigente,           // the invoice to annul read again, still in force
    Anulacion,         // the invoice marked annulled
    BorrarLineas,      // an annulled invoice's lines deleted
    MoverLineas,       // its lines moved to the reissued invoice
    Confirmar,         // the commit
};

// A failed step of a write; everything of that write has been rolled back.
class ErrorGrabacion : public std::runtime_error
{
public:
    ErrorGrabacion(PasoGrabacion paso, const QString &detalle = {}, int fila = 0);

    PasoGrabacion paso() const { return FPaso; }
    // The step's message for the operator, "Error al Grabar Factura" and the like.
    QString mensaje() const { return mensajeDe(FPaso); }
    // What the database (or the check that refused a value) said; empty when the
    // step's message says it all ("La factura ya no esta vigente").
    const QString &detalle() const { return FDetalle; }
    // Grid row (1 to 24) of a failed line; 0 for the other steps.
    int fila() const { return FFila; }
    // What the window shows: the step's message and, on a line of its own, the reason.
    QString texto() const;

    static QString mensajeDe(PasoGrabacion paso);

private:
    PasoGrabacion FPaso;
    QString FDetalle;
    int FFila;
};
