#pragma once

// The annulment window over a fresh test database, and the keys an operator
// picks an invoice and an operation with. VentanaDePrueba serves the main window
// of the program the test links, here the annulment window.
#include "DatasetGrid.h"
#include "FechaEdit.h"
#include "FlatButton.h"
#include "FlatEdit.h"
#include "NumeroEdit.h"
#include "VentanaDePrueba.h"

#include <QRadioButton>

class AnulacionDePrueba : public VentanaDePrueba
{
public:
    // IDCUENTASMOVIMIENTOS of every invoice the list holds, in its order.
    static QList<qint64> listadas()
    {
        Dataset &facturas = mFacturacion->qFacturacion;
        facturas.fetchRest();
        QList<qint64> ids;
        const int columna = facturas.columnIndex(QStringLiteral("IDCUENTASMOVIMIENTOS"));
        for (int fila = 0; fila < facturas.count(); ++fila)
            ids << facturas.valueAt(fila, columna).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Moves the list's cursor with the arrow keys to the invoice of that number; true when it got there.
    bool irAFactura(const QString &numero) const
    {
        ventana->DBGrid1->setFocus();
        tecla(Qt::Key_Home, Qt::ControlModifier);
        const Dataset &facturas = mFacturacion->qFacturacion;
        for (int i = 0; i < facturas.count(); ++i) {
            if (facturas.field(QStringLiteral("NUMERO")).toString() == numero)
                return true;
            tecla(Qt::Key_Down);
        }
        return facturas.field(QStringLiteral("NUMERO")).toString() == numero;
    }

    // Moves to the invoice and picks it with Enter.
    bool elegirFactura(const QString &numero) const
    {
        if (!irAFactura(numero))
            return false;
        enter();
        return true;
    }

    // "Anulacion y Reeimprecion" with the arrow and Enter, leaving the group; the focus goes to the letter.
    void elegirReemision() const
    {
        ventana->rb1->setFocus();
        tecla(Qt::Key_Right);
        enter();
    }

    // Letter and branch of the reissue typed from the letter on; the number comes from the counter.
    void datosDeReemision(bool letraB, int sucursal) const
    {
        ventana->xA->setFocus();
        if (letraB)
            tecla(Qt::Key_Right);
        tecla(Qt::Key_Space);
        enter();
        ventana->xSucursal->selectAll();
        escribir(QString::number(sucursal));
        enter();
    }
};
