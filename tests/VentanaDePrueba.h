#pragma once

// The voucher window over a fresh test database, with the program's dialogs,
// shown and cleared as at start-up; and the keys and lookups the tests drive it with.
#include "FormSet.h"
#include "GrillaTexto.h"
#include "TBuscarCliente.h"
#include "TBuscaStock.h"
#include "TestDatabase.h"
#include "TfFacturacion.h"
#include "TfVendedores.h"
#include "TmFacturacion.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

// The test links one program, whose window class is in that program's namespace.
namespace Vantero {}
namespace Marquel {}
using namespace Vantero;
using namespace Marquel;

class VentanaDePrueba
{
public:
    VentanaDePrueba() : datos(db.connect()) {}
    // Shows the window; the database must hold what the window reads when shown.
    TfFacturacion *mostrar()
    {
        ventana = std::make_unique<TfFacturacion>();
        ventana->show();
        ventana->activateWindow();
        if (!QTest::qWaitForWindowActive(ventana.get()))
            qWarning("The voucher window did not become active");
        return ventana.get();
    }

    // A key on the field that has the focus.
    static void tecla(Qt::Key key, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modificadores);
    }
    static void escribir(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
    static void enter() { tecla(Qt::Key_Return); }

    // Runs an action on a modal dialog as soon as it shows, whichever of the program's dialogs it is.
    template <class Accion> static void alAbrir(QWidget *dialogo, Accion accion)
    {
        QTimer::singleShot(0, dialogo, [dialogo, accion] {
            if (dialogo->isVisible())
                accion();
        });
    }

    // Chooses, in the customer lookup opened with Control, the first customer whose name starts so.
    void elegirCliente(const QString &nombre)
    {
        alAbrir(BuscarCliente, [nombre] {
            mFacturacion->qCliente.setOrder(QStringLiteral("RAZONSOCIAL"));
            if (!mFacturacion->qCliente.locate(nombre))
                qWarning("No customer %s", qPrintable(nombre));
            BuscarCliente->done(1);
        });
        ventana->Cabecera()->RazonSocial()->setFocus();
        tecla(Qt::Key_Control);
        esperarVentana();
    }

    // After a dialog the voucher window takes the activation back, as the platform delivers it.
    void esperarVentana() const
    {
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == ventana.get(); }))
            qWarning("The voucher window did not take the activation back");
    }

    // A cell of the voucher window's line grid (the annulment window has none).
    QString celda(int col, int row) const
    {
        return ventana->findChild<GrillaTexto *>(QStringLiteral("LineasFac"))->Cells(col, row);
    }

    static QString carpetaCapturas()
    {
        QDir().mkpath(QStringLiteral(FACTURACION_SCREENSHOTS));
        return QStringLiteral(FACTURACION_SCREENSHOTS);
    }

    TestDatabase db;
    std::unique_ptr<TmFacturacion> datos;
    FormSet dialogos;
    std::unique_ptr<TfFacturacion> ventana;
};
