#pragma once

#include "Comprobante.h"

#include <QColor>
#include <QWidget>

class DatosCliente;
class FlatEdit;
class FlatPanel;
class NumeroEdit;
class QGroupBox;
class QRadioButton;

// The customer header both main windows show at the top: name, address, CUIT,
// phone, IVA group, the document type caption with the letter, branch and number.
// It fills itself from a customer row and clears itself; the window around it adds
// its own fields beside it and decides the order the operator goes through them.
// It paints nothing of its own: the band it lies on shows through.
class CabeceraCliente : public QWidget
{
    Q_OBJECT
public:
    enum class Uso
    {
        // The voucher being issued: every field is typed or chosen.
        Comprobante,
        // Looking for invoices: only the name is typed, the rest shows the customer chosen.
        Consulta
    };
    CabeceraCliente(Uso uso, QWidget *banda);

    FlatEdit *RazonSocial() const { return eRazonSocial; }
    FlatEdit *Direccion() const { return eDireccion; }
    FlatEdit *Cuit() const { return eCUIT; }
    FlatEdit *Telefono() const { return eTelefono; }
    QGroupBox *GrupoIVA() const { return eIVA; }
    // The button of an IVA category, 1 to 5.
    QRadioButton *BotonCategoria(int categoria) const { return rbCategoria[categoria - 1]; }
    FlatPanel *TipoComprobante() const { return eTipoComprobante; }
    FlatPanel *PanelLetra() const { return eTipo; }
    QRadioButton *BotonLetraA() const { return eTipoA; }
    QRadioButton *BotonLetraB() const { return eTipoB; }
    NumeroEdit *Sucursal() const { return eSucursal; }
    NumeroEdit *NroFactura() const { return eNroFactura; }

    // The chosen customer's account; 0 while none is.
    qint64 IdCuenta() const { return FIdCuenta; }
    void setIdCuenta(qint64 idCuenta) { FIdCuenta = idCuenta; }
    // The category taken when the IVA group was last left or a customer chosen.
    int CategoriaIVA() const { return FCategoriaIVA; }
    void setCategoriaIVA(int categoria) { FCategoriaIVA = categoria; }
    // The letter decided for the voucher; a clearing shows A without deciding it.
    int Letra() const { return FLetra; }
    void setLetra(int letra) { FLetra = letra; }

    // The category of the checked button, 1 when none is.
    int CategoriaMarcada() const;
    // Takes the category of the checked button.
    void TomarCategoriaMarcada();
    // Takes a category and checks its button, when the group has one for it.
    void MostrarCategoria(int categoria);
    // Decides the letter and shows it.
    void FijarLetra(int letra);
    // Every pick fills the whole header: what the customer has no row for is emptied,
    // never left as the customer picked before showed it (it would be stored and printed).
    void Llenar(const DatosCliente &cliente);
    // No customer, category Inscripto, branch 1 with no number, letter A shown.
    void Limpiar();
    // The header's fields, caption, letter and IVA group in a pair of colours.
    void Pintar(const QColor &normal, const QColor &foco);

private:
    void CrearTipoYLetra();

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

    qint64 FIdCuenta = 0;
    int FCategoriaIVA = 1;
    // The letter is A until something decides it.
    int FLetra = Comprobante::LetraA;
};
