#pragma once

#include "BorderlessDialog.h"
#include "FilaPendiente.h"

#include <functional>
#include <QList>

class ComprobantesPendientes;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QVBoxLayout;
class TitleBand;

// "Comprobantes pendientes": what the electronic regime has left to do, by keyboard.
// At the top the summary (the certificate, the login tickets, the advance codes), a
// warning in the warning colour; below, the vouchers pending. On the selected row
// Enter retries it now (its steps on the progress line) and reads the list again,
// V shows the request kept for it (read only, without the login's token and sign),
// Escape closes.
class TfPendientes : public BorderlessDialog
{
    Q_OBJECT
public:
    // Prints the vouchers a retry authorized (the window's own print, two copies).
    using Imprimir = std::function<void(const QList<qint64> &ids)>;

    explicit TfPendientes(QWidget *parent = nullptr);

    // What the next showing lists; `imprimir` may be empty (nothing to print with).
    void Preparar(ComprobantesPendientes *pendientes, Imprimir imprimir);
    // Reads the summary and the list again, keeping the selected row where it can.
    void Refrescar();
    void Reintentar();
    void VerPedido();
    // The rows as listed.
    const QList<FilaPendiente> &Filas() const { return FFilas; }

    TitleBand *Titulo;
    QVBoxLayout *Resumen;
    QTableWidget *Lista;
    QLabel *Progreso;
    // "Ver pedido": the request in a read-only text.
    QDialog *Pedido;
    QPlainTextEdit *tPedido;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MostrarResumen();
    void MostrarLista();
    void Avanzar(const QString &paso);

    ComprobantesPendientes *FPendientes = nullptr;
    Imprimir FImprimir;
    QList<FilaPendiente> FFilas;
};
