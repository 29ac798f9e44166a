#include "Aplicacion.h"

#include "DbError.h"

#include <QDialog>
#include <QEvent>
#include <QMessageBox>

Aplicacion::Aplicacion(int &argc, char **argv) : QApplication(argc, argv)
{
    // Only the name: a display name set explicitly would be appended by the platform
    // to every window title (" — Facturacion"); the display name still reads as the name.
    setApplicationName(titulo());
}

bool Aplicacion::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &error) {
        MostrarMensaje(error.message());
    } catch (const std::exception &error) {
        MostrarMensaje(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        MostrarMensaje(QStringLiteral("Error inesperado."));
    }
    return false;
}

void Aplicacion::terminar(QWidget *ventanaPrincipal)
{
    if (!m_terminando) {
        m_terminando = true;
        installEventFilter(this);
    }
    // Each dialog closed ends its own wait; nested waits unwind as the code under them returns.
    const auto ventanas = topLevelWidgets();
    for (QWidget *ventana : ventanas)
        if (auto *dialogo = qobject_cast<QDialog *>(ventana); dialogo && dialogo->isVisible())
            dialogo->reject();
    ventanaPrincipal->close();
}

bool Aplicacion::terminando()
{
    const auto *aplicacion = qobject_cast<Aplicacion *>(instance());
    return aplicacion && aplicacion->m_terminando;
}

bool Aplicacion::eventFilter(QObject *objeto, QEvent *evento)
{
    // A dialog opened after the signal is closed once its wait has begun: closed while
    // it is being shown, it would wait still.
    if (evento->type() == QEvent::Show)
        if (auto *dialogo = qobject_cast<QDialog *>(objeto); dialogo && dialogo->isWindow())
            QMetaObject::invokeMethod(dialogo, &QDialog::reject, Qt::QueuedConnection);
    return QApplication::eventFilter(objeto, evento);
}

void MostrarMensaje(const QString &texto, QWidget *padre)
{
    QMessageBox caja(QMessageBox::NoIcon, Aplicacion::titulo(), texto, QMessageBox::Ok, padre);
    caja.exec();
}
