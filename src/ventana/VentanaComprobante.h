#pragma once

#include "Comprobante.h"
#include "DatosImpresion.h"
#include "DbError.h"
#include "Valida.h"

#include <optional>
#include <QColor>
#include <QScopeGuard>
#include <QStringList>
#include <QWidget>

class DatosCliente;
class FechaEdit;
class FlatEdit;
class FlatPanel;
class GrillaTexto;
class NumeroEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class TitleBand;

// What the main windows of both programs are built on: the title band, the
// customer header with its lookup, the common key handling and field order, the
// focus colours, and the voucher fields that the print reads. Each window lays
// its controls out itself and connects them after the layout. Controls and
// state are public: the save and the print read the voucher from them.
class VentanaComprobante : public QWidget
{
    Q_OBJECT
public:
    TitleBand *titulo() const { return FTitulo; }

    // Enter moves to the next field and Ctrl+T cycles the document type; both are consumed.
    void TeclaComun(QChar &key);
    virtual void CambiarTipoComprobante() = 0;
    void PintarEncabezado(const QColor &normal, const QColor &foco);
    void ColoresNormales();

    // Window state.
    qint64 FIdCuenta = 0;
    int FTipoComprobante = Comprobante::Factura;
    int FCategoriaIVA = 1;
    // The letter is A until something decides it.
    int FLetra = Comprobante::LetraA;
    double FTasaIVA1 = 0;
    double FTasaIVA2 = 0;
    int FFormaPago = 1;
    qint64 FIdVendedor = 0;
    QString FNroVendedor;
    QColor FColorNormal;
    QColor FColorFoco;

    // Customer header.
    FlatEdit *eRazonSocial = nullptr;
    FlatEdit *eDireccion = nullptr;
    FlatEdit *eCUIT = nullptr;
    FlatEdit *eTelefono = nullptr;
    QGroupBox *eIVA = nullptr;
    // The IVA category buttons, by category number 1 to 5.
    QRadioButton *rbCategoria[5] = {};
    FlatPanel *eTipoComprobante = nullptr;
    FlatPanel *eTipo = nullptr;
    QRadioButton *eTipoA = nullptr;
    QRadioButton *eTipoB = nullptr;
    NumeroEdit *eSucursal = nullptr;
    NumeroEdit *eNroFactura = nullptr;
    FechaEdit *eFecha = nullptr;
    NumeroEdit *eDescuento = nullptr;
    FlatEdit *eVendedor = nullptr;

    // Lines, observations, payment and totals: the voucher body, which only the
    // invoicing window has (null in the annulment window).
    GrillaTexto *LineasFac = nullptr;
    FlatEdit *Linea1 = nullptr;
    FlatEdit *Linea2 = nullptr;
    // The payment buttons, by form of payment 1 to 3.
    QRadioButton *rbPago[3] = {};
    FlatEdit *eTarjeta = nullptr;
    FlatEdit *eCupon = nullptr;
    NumeroEdit *eDescG = nullptr;
    NumeroEdit *eRecarG = nullptr;
    FlatPanel *PSubTotal = nullptr;
    FlatPanel *PDescTot = nullptr;
    FlatPanel *PRecargo = nullptr;
    FlatPanel *PSubTotal1 = nullptr;
    FlatPanel *PIVAI = nullptr;
    FlatPanel *PIVANOI = nullptr;
    FlatPanel *PTotal = nullptr;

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
    void LlenarCliente(const DatosCliente &cliente);
    // No customer, category Inscripto, branch 1, cash, letter A shown: how every clearing starts.
    void LimpiarEncabezado();
    // Colours, the address dialog's presets and the salesperson, as every clearing leaves them.
    void LimpiarComun();
    // Cash, zero totals and empty lines in the voucher body, with the colours LimpiarComun chose.
    void LimpiarCuerpo();
    // The window's 8-point font and its bands from top to bottom, the title band first.
    QVBoxLayout *CrearBandas();
    // The document type caption and the letter panel of the header, where both windows show them.
    void CrearTipoYLetra(QWidget *encabezado);
    // The status line along the bottom edge, with the keys both windows answer.
    QLabel *CrearLineaDeEstado(QWidget *padre, int y, int ancho);
    void PasarAlSiguiente();
    // A field that takes no part at the moment hands the focus on in the direction it came from.
    void PasarDeLargo();

    int Modal(QDialog *dialogo);
    void Mensaje(const QString &texto);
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
