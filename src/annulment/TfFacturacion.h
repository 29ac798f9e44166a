#pragma once

#include "AnulacionDudosa.h"
#include "ContadorVisto.h"
#include "GrabacionDudosa.h"
#include "PedidoAnulacion.h"
#include "Reemision.h"
#include "VentanaComprobante.h"

#include <memory>

class AutorizacionElectronica;
class DatasetGrid;
class FechaEdit;
class FlatButton;
class NumeroEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Marquel {

// The main window of the annulment program: lists the invoices in force, narrowed
// by customer, number and dates, shows the lines of the one under the cursor, and
// annuls a picked invoice or annuls it and reissues it under a new number, which
// is then reprinted.
class TfFacturacion : public VentanaComprobante
{
    Q_OBJECT
public:
    explicit TfFacturacion(QWidget *parent = nullptr);
    ~TfFacturacion() override;

    // Reads the electronic settings (Electronica.ini in `carpeta`, the database's row):
    // with them an authorized invoice is annulled with a credit note.
    void LeerAjustesElectronicos(const QString &carpeta);
    bool Electronica() const { return FElectronica != nullptr; }

    // Clears the window and lists every invoice in force; the focus stays where it is.
    void LimpiarAnulacion();
    // Lists the invoices that the header asks for.
    void FiltrarFacturas();
    // What is missing before the operation; empty when nothing is.
    QString FaltanDatosAnulacion() const;
    // Only the caption: the list always holds invoices.
    void CambiarTipoComprobante() override;
    enum class Desenlace
    {
        Confirmada,
        Fallida,
        // The reissue number was refused: the window keeps the operation with the next free number.
        NumeroRechazado,
        // Worth trying again as it is (the connection went, another station held the
        // invoice, or the commit's fate is not known yet): the window keeps the pick.
        Reintentar
    };
    // The picked operation on the picked invoice.
    Desenlace GrabarAnulacion();
    // Shows a committed reissue and offers its reprint.
    void PresentarReemision(const Reemision &reemision);
    // Looks whether the operation in doubt stayed: Confirmada when it did (the
    // operator is told), Reintentar when it cannot be told yet, empty when it did not.
    std::optional<Desenlace> ResolverDuda();
    // Whether a failed step's reason asks to try again as it is.
    static bool VolverAIntentar(const QString &detalle);

    // The CODIGO of the document type the caption shows (0, Factura, when cleared): Ctrl+T
    // cycles the caption only, the list always holds invoices.
    int FCodigoTipo = 0;
    // 1 = "Anulacion", 2 = "Anulacion y Reeimprecion".
    int FOperacion = 1;
    // The letter of the reissue, as its buttons stood when the branch or "Confirma" was left.
    int FLetraReemision = Comprobante::LetraA;
    // IDCUENTASMOVIMIENTOS of the picked invoice; 0 = none.
    qint64 FIdComprobante = 0;
    // The counter read when the reissue number was last proposed (leaving xSucursal,
    // or a refused reissue); the save tells another station's voucher from a typed repair by it.
    std::optional<ContadorVisto> FContadorVisto;
    // The reprint of the last reissue as it was offered for printing, until the window is cleared.
    std::optional<DatosImpresion> FReimpresion;
    // An operation whose commit's answer was lost and whose fate the database could
    // not tell yet: the next "Confirma" looks first.
    std::optional<AnulacionDudosa> FAnulacionDudosa;
    // The electronic regime's store; empty in the pre-printed one.
    std::unique_ptr<AutorizacionElectronica> FElectronica;
    bool FAjustesLeidos = false;
    // The credit note's save whose commit's answer was lost: the next "Confirma" gives it back.
    std::optional<GrabacionDudosa> FNotaDudosa;

    QWidget *Panel1 = nullptr;
    // "Desde:" and "Hasta:".
    FechaEdit *eFecha = nullptr;
    FechaEdit *eFechaH = nullptr;
    FlatButton *FlatButton3 = nullptr;
    QGroupBox *fltgrpbx2 = nullptr;
    QRadioButton *rb1 = nullptr;
    QRadioButton *rb2 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QWidget *Panel1AB = nullptr;
    QRadioButton *xA = nullptr;
    QRadioButton *xB = nullptr;
    NumeroEdit *xSucursal = nullptr;
    NumeroEdit *xNroFactura = nullptr;
    DatasetGrid *DBGrid1 = nullptr;
    DatasetGrid *DBGrid2 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *Panel4 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *anulaFec = nullptr;
    QLabel *anulaNro = nullptr;
    QLabel *anulaRS = nullptr;
    QLabel *anulaImp = nullptr;
    FlatButton *bClose1 = nullptr;
    QLabel *Panel3 = nullptr;

protected:
    void LimpiarVentana() override;

private:
    // Layout (TfFacturacionDiseno.cpp).
    void CrearControles();
    void CrearEncabezado();
    void CrearOperaciones();
    void CrearListas(QWidget *banda);
    void CrearPie();
    void OrdenDeCampos();

    void ConectarEventos();
    void ConectarColores();
    void eRazonSocialExit();
    void FlatButton3Click();
    void DSFacturasDataChange();
    void ElegirFactura();
    void PresentarOperacion();
    void xSucursalExit();
    void bClose1Click();
    // While the reprint is offered the header shows whose invoice it is.
    void MostrarReemitida(const Reemision &reemision);

    // The electronic regime (TfFacturacionElectronica.cpp): an authorized invoice is
    // annulled with a credit note citing it, and reissued as a new electronic invoice.
    bool EsFacturaElectronica();
    Desenlace GrabarAnulacionElectronica(const PedidoAnulacion &pedido);
    void ProponerReemisionElectronica();
    bool Preguntar(const QString &texto);
    // Prints an authorized voucher on plain paper with its CAE and QR, two copies and
    // its PDF copy, once across stations.
    void ImprimirElectronico(qint64 id, const DatosImpresion &impresion);
};

} // namespace Marquel
