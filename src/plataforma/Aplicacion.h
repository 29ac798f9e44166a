#pragma once

#include <QApplication>

// The application object of both programs. No exception may cross the event loop:
// one that reaches it is shown in a plain message box and the program goes on.
class Aplicacion : public QApplication
{
    Q_OBJECT
public:
    Aplicacion(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    static QString titulo() { return QStringLiteral("Facturacion"); }
};

// A plain message box captioned with the application title, with an OK button.
void MostrarMensaje(const QString &texto, QWidget *padre = nullptr);
