#pragma once

#include "ComprobanteElectronico.h"
#include "ComprobanteEnEdicion.h"
#include "GrabacionDudosa.h"
#include "GrillaLineas.h"
#include "Importes.h"
#include "IngresoLinea.h"
#include "VentanaComprobante.h"

#include <memory>
#include <optional>

class AutorizacionElectronica;
class ComprobantesPendientes;
class ContingenciaConfirma;
class TfContingencia;
class FacturasCitables;
class TBusquedaIncremental;
class TfPendientes;
class TfPeriodoCitado;
class Dataset;
struct ResultadoElectronico;
class FechaEdit;
class FlatEdit;
class FlatPanel;
class GrillaTexto;
class NumeroEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Vantero {

// The voucher window of the invoicing program: one voucher at a time, from the
// customer header through the lines to the totals, driven from the keyboard.
class TfFacturacion : public VentanaComprobante
{
    Q_OBJECT
public:
    explicit TfFacturacion(QWidget *parent = nullptr);
    ~TfFacturacion() override;

    // Reads the electronic regime's settings (Electronica.ini in `carpeta`, the
    // database's row): without them the window issues pre-printed vouchers.
    void LeerAjustesElectronicos(const QString &carpeta);
    // Empty in the pre-printed regime.
    AutorizacionElectronica *Electronica() const { return FElectronica.get(); }

    void LimpiarComprobante();
    void CambiarTipoComprobante() override;
    void ColoresClienteNuevo();
    // What is missing before the voucher can be saved; empty when nothing is.
    QString FaltanDatos() const;
    QString FaltanDatos(const ComprobanteEnEdicion &comprobante) const;
    void CalcularTotales();
    // Text of the grid cell under the cursor, as typed so far.
    QString CeldaActual() const;
    // Checks the voucher and saves it; an invoice is then offered for printing.
    // True when the voucher was stored and may leave the screen.
    bool GrabarComprobante();
    // The voucher on screen, its totals computed: what the store, the print and the
    // totals panels take.
    ComprobanteEnEdicion ComprobanteEnPantalla() const;

    // The counter read when the number was last proposed (leaving the branch, or a
    // refused save); the save tells another station's voucher from a typed repair by it.
    std::optional<ContadorVisto> FContadorVisto;
    // A save whose commit's answer was lost and whose fate the database could not
    // tell yet: the next "Confirma" looks first. With it, the voucher as it would
    // print, taken when it was saved.
    std::optional<GrabacionDudosa> FGrabacionDudosa;
    std::optional<DatosImpresion> FImpresionDudosa;

    int FTipoComprobante = Comprobante::Factura;
    int FFormaPago = 1;
    qint64 FIdVendedor = 0;
    QString FNroVendedor;

    QWidget *Panel1 = nullptr;
    // Beside the customer header.
    FechaEdit *eFecha = nullptr;
    NumeroEdit *eDescuento = nullptr;
    FlatEdit *eVendedor = nullptr;

    // Lines, observations, payment and totals: the voucher body.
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
    QWidget *Panel2 = nullptr;
    QGroupBox *ePago = nullptr;
    NumeroEdit *eRecibo = nullptr;
    QPushButton *FlatButton1 = nullptr;
    QPushButton *FlatButton2 = nullptr;
    QLabel *Panel3 = nullptr;
    // The electronic regime's: what a debit or credit note corrects, asked at its
    // Confirma (the customer's authorized invoices, or else a period).
    TBusquedaIncremental *BuscaFacturaCitada = nullptr;
    TfPeriodoCitado *PeriodoCitado = nullptr;
    // F11 in Cliente, the electronic regime's: the pending vouchers list.
    TfPendientes *Pendientes = nullptr;
    // The ways out when Confirma finds ARCA unreachable (CAEA, CAI form, waiting).
    TfContingencia *DialogoContingencia = nullptr;

    // The header and, beside it, the customer discount and the salesperson.
    void PintarEncabezado(const QColor &normal, const QColor &foco) override;

protected:
    void LimpiarVentana() override;
    // The header, and the customer's discount and salesperson beside it.
    void LlenarCliente(const DatosCliente &cliente) override;

private:
    // Layout (TfFacturacionDiseno.cpp).
    void CrearControles();
    void CrearEncabezado();
    void CrearPie();
    void OrdenDeCampos();
    void ConectarEventos();
    void ConectarEncabezado();
    void ConectarLineasYTotales();
    void ConectarPie();

    void FormCreate();
    // Cash, zero totals and empty lines in the voucher body, with the colours LimpiarComun chose.
    void LimpiarCuerpo();

    // The electronic regime (TfFacturacionElectronica.cpp).
    // The ARCA voucher type of the voucher on screen; empty when it goes pre-printed.
    std::optional<int> CodigoElectronico() const;
    void ProponerNumeroElectronico();
    // Stores, authorizes and prints an electronic voucher; as GrabarComprobante.
    bool GrabarElectronico(const ComprobanteEnEdicion &datos);
    // Prints an authorized voucher once (two copies and its PDF copy): `pantalla` is
    // the voucher just confirmed as the window showed it; without it, as stored.
    // False when it was not printed (taken by another station, or the print failed:
    // then it is F9's again).
    bool ImprimirElectronico(qint64 idComprobante, const std::optional<DatosImpresion> &pantalla);
    // F9 in Cliente: retries the pending vouchers now, prints those authorized that no
    // station printed yet, and tells the outcome.
    void ReintentarPendientes();
    // F11 in Cliente: the pending vouchers list, where each can be retried and its
    // request read; a voucher it authorizes prints as F9's do.
    void VerPendientes();
    void ProgresoElectronico(const QString &paso);
    // Asks what the note on screen corrects and puts it into `comprobante`; false
    // when the operator gave nothing (the note stays on screen).
    bool ElegirCitado(ComprobanteElectronico &comprobante);
    // Confirma found ARCA unreachable: the operator chooses among the ways out the
    // installation allows. True when the voucher was issued under a CAEA or on a CAI
    // form (and offered for printing); otherwise it stays pending and `resultado`
    // says why.
    bool ResolverContingencia(ResultadoElectronico &resultado, const DatosImpresion &impresion);
    void ImprimirCaea(qint64 idComprobante, const DatosImpresion &impresion);

    std::unique_ptr<AutorizacionElectronica> FElectronica;
    bool FAjustesLeidos = false;
    // A retry runs: a second one (a key pressed while a message box waits) is not started.
    bool FReintentando = false;
    std::unique_ptr<FacturasCitables> FCitables;
    std::unique_ptr<ComprobantesPendientes> FPendientes;
    std::unique_ptr<ContingenciaConfirma> FContingencia;
    // What the note whose save is in doubt cites: its next Confirma cites the same.
    std::optional<ComprobanteElectronico> FCitaDudosa;

    // Header.
    void PresentarTipo();
    void eIVAExit();
    void eSucursalExit();
    void eRazonSocialExit();
    void eDireccionEnter();
    void FlatButton1Click();
    // After a refused save: the grid row (1 to 24) of a refused line, or "Confirma" when no line is to blame.
    void EnfocarFalla(int fila);
    // Percentages and amounts within their limits, or the operator is told which is not.
    bool PorcentajeAdmitido(NumeroEdit *campo);
    bool DentroDeLimites();

    // Lines.
    void LineasFacKeyDown(int &key);
    void LineasFacKeyPress(QChar &key);
    void EnterEnLinea(QChar &key);
    IngresoLinea::Paso ArticuloDeBusqueda(const IngresoLinea &ingreso, GrillaLineas::Celdas &celdas, int row);
    IngresoLinea::Paso ArticuloDeCodigo(const IngresoLinea &ingreso, GrillaLineas::Celdas &celdas, int row,
                                        const QString &codigo);
    static IngresoLinea::Articulo ArticuloDeFila(const Dataset &articulos);
    GrillaLineas::Celdas CeldasDeLineas() const;
    void EscribirCeldas(const GrillaLineas::Celdas &celdas);
    std::vector<LineaEnEdicion> LineasEnPantalla() const;
    void RefrescarSubTotal();

    // Totals, payment, salesperson and receipt.
    // The fields the totals and the line prices depend on, without the lines.
    ComprobanteEnEdicion ComprobanteSinLineas() const;
    Importes::Entrada EntradaTotales() const;
    void eDescuentoChange();
    void eDescGEnter();
    void eVendedorKeyDown(int &key);
    void ePagoExit();
    void eTarjetaEnter();
};

} // namespace Vantero
