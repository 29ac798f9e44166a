// Vantero worked by an operator the test scripts, for the tests of ending a program
// with a signal: the program's own start, window and dialogs, with the per-machine
// folder in the program's folder and the comma locale of the tests. Once the window is up the operator
// answers the messages of the start (each written as "MENSAJE <text>"), does one thing and leaves it waiting;
// what waits for the operator then is written as "ESPERA <class>" (the dialog's class, or the window's when
// nothing else waits), with a message's text as "TEXTO <text>".
//
//   operador_prueba ACCION
//
// ACCION: nada (not even the messages of the start are answered), impresion (an
// invoice stored, at its print confirmation), abandona (the same, answered with
// Escape), clientes, articulos, vendedores (the searches), direccion, impresoras,
// mensaje (Confirma on an empty voucher).
#include "Arranque.h"
#include "ComprobanteDePrueba.h"
#include "Plataforma.h"
#include "TfFacturacion.h"

#include <cstdio>
#include <QLocale>
#include <QMessageBox>

using Vantero::TfFacturacion;

namespace {

// The program's window, once its start made it.
TfFacturacion *Ventana()
{
    for (QWidget *ventana : QApplication::topLevelWidgets())
        if (auto *facturacion = qobject_cast<TfFacturacion *>(ventana))
            return facturacion;
    return nullptr;
}

void Escribir(const QString &linea)
{
    std::printf("%s\n", qUtf8Printable(linea));
    std::fflush(stdout);
}

void Actuar(const QString &accion, TfFacturacion *v)
{
    auto tecla = [](QWidget *campo, Qt::Key key) {
        campo->setFocus();
        QTest::keyClick(campo, key);
    };
    if (accion == QStringLiteral("impresion") || accion == QStringLiteral("abandona")) {
        LlenarComprobante(v);
        ProponerNumero(v);
        if (accion == QStringLiteral("abandona"))
            VentanaDePrueba::alAbrir(FGrabando, [] { QTest::keyClick(FGrabando, Qt::Key_Escape); });
        v->FlatButton1->click();
    } else if (accion == QStringLiteral("clientes")) {
        tecla(v->Cabecera()->RazonSocial(), Qt::Key_Control);
    } else if (accion == QStringLiteral("articulos")) {
        v->Cabecera()->RazonSocial()->setText(QStringLiteral("Mostrador"));
        v->LineasFac->setFocus();
        VentanaDePrueba::escribir(QStringLiteral("3"));
        VentanaDePrueba::enter();
        VentanaDePrueba::enter();
    } else if (accion == QStringLiteral("vendedores")) {
        tecla(v->eVendedor, Qt::Key_Control);
    } else if (accion == QStringLiteral("direccion")) {
        v->Cabecera()->RazonSocial()->setFocus();
        VentanaDePrueba::escribir(QStringLiteral("Cliente Nuevo"));
        VentanaDePrueba::enter();
    } else if (accion == QStringLiteral("impresoras")) {
        tecla(v->Cabecera()->RazonSocial(), Qt::Key_F10);
    } else if (accion == QStringLiteral("mensaje")) {
        v->FlatButton1->click();
    }
}

// Looks at the program every tenth of a second; acts from a timer of its own, since a
// timer does not fire again while the dialog its action opened waits.
class Operador : public QObject
{
public:
    explicit Operador(QString accion) : m_accion(std::move(accion))
    {
        connect(&m_reloj, &QTimer::timeout, this, &Operador::Mirar);
        m_reloj.start(100);
    }

private:
    void Mirar()
    {
        TfFacturacion *ventana = Ventana();
        if (!ventana || !ventana->isVisible())
            return;
        // The messages of the start come right after the window shows.
        if (++m_vistas < 3)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!m_actuo) {
            if (auto *caja = qobject_cast<QMessageBox *>(modal); caja && m_accion != QStringLiteral("nada")) {
                Escribir(QStringLiteral("MENSAJE ") + caja->text());
                caja->accept();
                return;
            }
            if (modal && m_accion != QStringLiteral("nada"))
                return;
            m_actuo = true;
            QTimer::singleShot(0, this, [this] {
                if (TfFacturacion *actual = Ventana())
                    Actuar(m_accion, actual);
            });
            return;
        }
        const QString espera = QString::fromLatin1((modal ? modal : ventana)->metaObject()->className());
        if (espera != m_espera) {
            m_espera = espera;
            Escribir(QStringLiteral("ESPERA ") + espera);
            if (auto *caja = qobject_cast<QMessageBox *>(modal))
                Escribir(QStringLiteral("TEXTO ") + caja->text());
        }
    }

    QString m_accion;
    QTimer m_reloj;
    int m_vistas = 0;
    bool m_actuo = false;
    QString m_espera;
};

// Called as the application object is made, before the program's start reads anything.
void Preparar()
{
    // The comma of the test data, whatever the environment.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    Plataforma::fijarCarpetaSistema(CarpetaPrograma());
    const QStringList argumentos = QCoreApplication::arguments();
    const QString accion = argumentos.value(1, QStringLiteral("nada"));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [accion] { new Operador(accion); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Preparar)

int main(int argc, char **argv)
{
    return EjecutarPrograma<TfFacturacion>(argc, argv);
}
