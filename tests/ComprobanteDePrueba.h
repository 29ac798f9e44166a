#pragma once

// A complete invoice typed into the voucher window, and "Confirma" with the print
// confirmation answered: what the tests of storing and printing a voucher start from.
#include "FlatButton.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "NumeroEdit.h"
#include "TFGrabando.h"
#include "VentanaDePrueba.h"

// Name, lines and totals of an invoice of letter B to a new Consumidor Final
// customer, in the window as it is: two lines, 46,30.
inline void LlenarComprobante(TfFacturacion *v)
{
    v->Cabecera()->RazonSocial()->setText(QStringLiteral("CLIENTE NUEVO"));
    v->Cabecera()->setCategoriaIVA(3);
    v->Cabecera()->setLetra(Comprobante::LetraB);
    const QStringList filas[] = {{QStringLiteral("    3"), QStringLiteral("1001"),
                                  QStringLiteral("TORNILLO 3/8"), QStringLiteral("     12,10"),
                                  QStringLiteral(" 0,00"), QStringLiteral("     12,10"),
                                  QStringLiteral("     36,30"), QStringLiteral("1")},
                                 {QStringLiteral("    1"), QStringLiteral("999999"), QStringLiteral("FLETE"),
                                  QStringLiteral("     10,00"), QStringLiteral(" 0,00"),
                                  QStringLiteral("     10,00"), QStringLiteral("     10,00"), QString()}};
    for (int row = 1; row <= 2; ++row)
        for (int col = 0; col < 8; ++col)
            v->LineasFac->setCells(col, row, filas[row - 1][col]);
    v->PSubTotal->setText(QStringLiteral("46,30"));
    v->CalcularTotales();
}

// Branch 1 typed and left with Enter: the number proposed from counter B 0001.
inline void ProponerNumero(TfFacturacion *v)
{
    v->Cabecera()->Sucursal()->setFocus();
    v->Cabecera()->Sucursal()->selectAll();
    VentanaDePrueba::escribir(QStringLiteral("1"));
    VentanaDePrueba::enter();
}

// Presses "Confirma" and answers the print confirmation with the given result;
// the number it showed goes to numeroMostrado.
inline void ConfirmarComprobante(TfFacturacion *v, QString &numeroMostrado, int respuestaImpresion = 1)
{
    VentanaDePrueba::alAbrir(FGrabando, [&numeroMostrado, respuestaImpresion] {
        numeroMostrado = FGrabando->FlatPanel1->text();
        FGrabando->done(respuestaImpresion);
    });
    v->FlatButton1->click();
}
