#pragma once

#include "AjustesElectronicos.h"
#include "CabeceraCliente.h"
#include "DatosImpresion.h"
#include "DbError.h"
#include "Valida.h"

#include <optional>
#include <QColor>
#include <QScopeGuard>
#include <QStringList>
#include <QWidget>

class TmFacturacion;

class DatosCliente;
class QDialog;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class TitleBand;

// What the main windows of both programs are built on: the title band, the
// customer header with its lookup, the common key handling and field order, the
// focus colours and the print offer. Each window lays its own controls out around
// the header and connects them after the layout.
class VentanaComprobante : public QWidget
{
    Q_OBJECT
public:
    TitleBand *titulo() const { return FTitulo; }

    // Enter moves to the next field and Ctrl+T cycles the document type; both are consumed.
    void TeclaComun(QChar &key);
    virtual void CambiarTipoComprobante() = 0;
    // The header in a pair of colours; a window adds the fields it shows beside the header.
    virtual void PintarEncabezado(const QColor &normal, const QColor &foco);
    void ColoresNormales();

    // The customer header at the top of the window.
    CabeceraCliente *Cabecera() const { return FCabecera; }

    // Window state.
    double FTasaIVA1 = 0;
    double FTasaIVA2 = 0;
    QColor FColorNormal;
    QColor FColorFoco;

protected:
    explicit VentanaComprobante(QWidget *parent = nullptr);

    // The window's own clearing, run when it is first shown and when the customer lookup is abandoned.
    virtual void LimpiarVentana() = 0;
    // A stored invoice's number is shown for confirmation, and "Confirma" prints two
    // copies of it. A printer failure is reported: what was stored stays stored and
    // is not stored again. When the run ends (logout, shutdown) before the operator
    // answered, or read that the print failed, the invoice is noted for the next start.
    void OfrecerImpresion(const QString &numeroConLetra, const DatosImpresion &impresion);

    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    // Arrows move among the buttons of a group; a key typed on a button checks it, then TeclaComun.
    void ConectarBoton(QRadioButton *boton);
    // F10 and Control in the customer name.
    void ConectarRazonSocial();
    // A customer chosen in the lookup; a window that shows more of the customer adds it.
    virtual void LlenarCliente(const DatosCliente &cliente);
    // Colours and the address dialog's presets, as every clearing leaves them.
    void LimpiarComun();
    // The window's 8-point font and its bands from top to bottom, the title band first.
    QVBoxLayout *CrearBandas();
    // The customer header on the top band, where both windows show it.
    void CrearCabecera(CabeceraCliente::Uso uso, QWidget *banda);
    // The status line along the bottom edge, with the keys both windows answer.
    QLabel *CrearLineaDeEstado(QWidget *padre, int y, int ancho);
    void PasarAlSiguiente();
    // A field that takes no part at the moment hands the focus on in the direction it came from.
    void PasarDeLargo();

    int Modal(QDialog *dialogo);
    void Mensaje(const QString &texto);
    // The installation's electronic settings, read from the database and from `carpeta`:
    // empty in the pre-printed regime, whose notice goes to the log only. Otherwise the
    // operator reads any notice, and why this station cannot authorize now after
    // `siPendiente`. Throws DbError.
    std::optional<AjustesElectronicos> LeerAjustes(TmFacturacion &datos, const QString &carpeta,
                                                   const QString &siPendiente);
    // Runs one operator action in which a message already shown is not shown again:
    // once the connection is lost, every read that follows fails with the same text.
    template <class Accion> void UnaAccion(Accion &&accion);
    // Database and conversion errors end here as a message; the window stays as it was.
    template <class Accion> void Atrapar(Accion &&accion);

    static void PintarFondo(QWidget *control, const QColor &color);
    // Number, from 1, of the checked button of a row; 1 when none is.
    static int NumeroMarcado(const QRadioButton *const *botones, int cantidad);

private:
    void FormShow();
    void AnotarSinImprimir(const QString &numeroConLetra);
    void eRazonSocialKeyDown(int &key);
    QWidget *CampoSiguiente(QWidget *desde, bool adelante) const;
    bool TomaParteDelOrden(QWidget *campo, QWidget *desde) const;

    TitleBand *FTitulo;
    CabeceraCliente *FCabecera = nullptr;
    bool FMostrada = false;
    // Whether the last move through the field order went backwards (Shift+Tab).
    bool FHaciaAtras = false;
    // The messages shown in the action under way, when one is.
    std::optional<QStringList> FMensajesDeLaAccion;
};

template <class Accion> void VentanaComprobante::UnaAccion(Accion &&accion)
{
    FMensajesDeLaAccion.emplace();
    const auto alTerminar = qScopeGuard([this] { FMensajesDeLaAccion.reset(); });
    accion();
}

template <class Accion> void VentanaComprobante::Atrapar(Accion &&accion)
{
    try {
        accion();
    } catch (const DbError &error) {
        Mensaje(error.message());
    } catch (const ErrorConversion &error) {
        Mensaje(QString::fromUtf8(error.what()));
    }
}
