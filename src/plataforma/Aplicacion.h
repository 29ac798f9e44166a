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

    // Logout or shutdown: every dialog open is closed as Escape closes it, message
    // boxes included, and so is any that opens while the code under way runs to its
    // end; then the main window closes and the run ends. A signal is only seen between
    // events, so a save under way always finishes first.
    void terminar(QWidget *ventanaPrincipal);
    // Whether the run is ending: a dialog closed now closed without the operator's answer.
    static bool terminando();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool m_terminando = false;
};

// A plain message box captioned with the application title, with an OK button.
void MostrarMensaje(const QString &texto, QWidget *padre = nullptr);
