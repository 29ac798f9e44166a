#pragma once

#include "Comprobante.h"
#include "DatosComprobante.h"
#include "DatosImpresion.h"

#include <QColor>
#include <QWidget>

class DatosCliente;
class FechaEdit;
class FlatEdit;
class FlatPanel;
class GrillaTexto;
class QDialog;
class NumeroEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TitleBand;

// The voucher window of the invoicing program: one voucher at a time, from the
// customer header through the lines to the totals, driven from the keyboard.
// Its controls and state are public: the save and the print read the voucher
// from them.
class TfFacturacion : public QWidget
{
    Q_OBJECT
public:
    explicit TfFacturacion(QWidget *parent = nullptr);

    TitleBand *titulo() const { return FTitulo; }

    void LimpiarComprobante();
    // Enter moves to the next field and Ctrl+T cycles the document type; both are consumed.
    void TeclaComun(QChar &key);
    void CambiarTipoComprobante();
    void PintarEncabezado(const QColor &normal, const QColor &foco);
    void ColoresNormales();
    void ColoresClienteNuevo();
    // What is missing before the voucher can be saved; empty when nothing is.
    QString FaltanDatos() const;
    void CalcularTotales();
    // Text of the grid cell under the cursor, as typed so far.
    QString CeldaActual() const;
    // Checks the voucher and saves it; an invoice is then offered for printing.
    // True when the voucher was stored and may leave the screen.
    bool GrabarComprobante();
    // The voucher as the store and the print take it.
    DatosComprobante DatosParaGrabar() const;
    DatosImpresion DatosParaImprimir() const;

    // Window state.
    qint64 FIdCuenta = 0;
    int FTipoComprobante = Comprobante::Factura;
    int FCategoriaIVA = 1;
    // The letter is A until the IVA group is first left.
    int FLetra = Comprobante::LetraA;
    double FTasaIVA1 = 0;
    double FTasaIVA2 = 0;
    int FFormaPago = 1;
    qint64 FIdVendedor = 0;
    QString FNroVendedor;
    QColor FColorNormal;
    QColor FColorFoco;

    // Header.
    QWidget *Panel1 = nullptr;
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

    // Lines.
    GrillaTexto *LineasFac = nullptr;

    // Bottom band.
    QWidget *Panel2 = nullptr;
    FlatEdit *Linea1 = nullptr;
    FlatEdit *Linea2 = nullptr;
    QGroupBox *ePago = nullptr;
    // The payment buttons, by form of payment 1 to 3.
    QRadioButton *rbPago[3] = {};
    FlatEdit *eTarjeta = nullptr;
    FlatEdit *eCupon = nullptr;
    NumeroEdit *eDescG = nullptr;
    NumeroEdit *eRecarG = nullptr;
    NumeroEdit *eRecibo = nullptr;
    FlatPanel *PSubTotal = nullptr;
    FlatPanel *PDescTot = nullptr;
    FlatPanel *PRecargo = nullptr;
    FlatPanel *PSubTotal1 = nullptr;
    FlatPanel *PIVAI = nullptr;
    FlatPanel *PIVANOI = nullptr;
    FlatPanel *PTotal = nullptr;
    QPushButton *FlatButton1 = nullptr;
    QPushButton *FlatButton2 = nullptr;
    QLabel *Panel3 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Layout (TfFacturacionDiseno.cpp).
    void CrearControles();
    void CrearEncabezado();
    void CrearPie();
    void OrdenDeCampos();
    void ConectarEventos();
    void ConectarBoton(QRadioButton *boton);
    void ConectarEncabezado();
    void ConectarLineasYTotales();
    void ConectarPie();

    void FormCreate();
    void FormShow();

    // Field order.
    QWidget *CampoSiguiente(QWidget *desde, bool adelante) const;
    bool TomaParteDelOrden(QWidget *campo, QWidget *desde) const;
    void PasarAlSiguiente();

    // Header.
    void PresentarTipo();
    void eIVAExit();
    void eSucursalExit();
    void eRazonSocialKeyDown(int &key);
    void eRazonSocialExit();
    void eDireccionEnter();
    void LlenarCliente(const DatosCliente &cliente);
    void FlatButton1Click();

    // Lines.
    void LineasFacKeyDown(int &key);
    void LineasFacKeyPress(QChar &key);
    void EnterEnLinea(int col, int row);
    void EnterEnCodigo(int row);
    void PonerArticulo(int row, const QVariant &id, const QString &detalle, double precio);
    void VaciarArticulo(int row);
    void EnterEnImporte(int row);
    double SumaLineas() const;
    void RefrescarSubTotal();

    // Totals, payment, salesperson and receipt.
    void eDescuentoChange();
    void eDescGEnter();
    void eVendedorKeyDown(int &key);
    void ePagoExit();
    void eTarjetaEnter();

    int Modal(QDialog *dialogo);
    void Mensaje(const QString &texto);
    // Database and conversion errors end here as a message; the voucher stays as it was.
    template <class Accion> void Atrapar(Accion &&accion);

    TitleBand *FTitulo;
    bool FMostrada = false;
};

extern TfFacturacion *fFacturacion;
