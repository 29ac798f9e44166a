#include "Aplicacion.h"

#include "DbError.h"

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

void MostrarMensaje(const QString &texto, QWidget *padre)
{
    QMessageBox caja(QMessageBox::NoIcon, Aplicacion::titulo(), texto, QMessageBox::Ok, padre);
    caja.exec();
}
