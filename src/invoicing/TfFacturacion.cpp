#include "TfFacturacion.h"

#include "Aplicacion.h"
#include "DatosCliente.h"
#include "DbError.h"
#include "EventosCampo.h"
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GrillaTexto.h"
#include "Importes.h"
#include "NumeroEdit.h"
#include "TBuscarCliente.h"
#include "TBuscaStock.h"
#include "TfDireccion.h"
#include "TFImpresoras.h"
#include "TfVendedores.h"
#include "TitleBand.h"
#include "TmFacturacion.h"
#include "Valida.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>

TfFacturacion *fFacturacion = nullptr;

using namespace Comprobante;

namespace {

const QColor GrisNormal(235, 235, 235);
// The inactive window border of the classic desktop; the platform offers no such colour.
const QColor FocoNormal(212, 208, 200);
const QColor Teal(0, 128, 128);
const QColor Plata(192, 192, 192);
const QColor FondoAyuda(205, 214, 224);

constexpr char16_t Enter = 13;
constexpr char16_t ControlT = 20;

enum Columna
{
    Cantidad = 0,
    Codigo = 1,
    Detalle = 2,
    Precio = 3,
    Descuento = 4,
    PrecioDescontado = 5,
    Importe = 6,
    IdArticulo = 7
};

const QString CodigoLibre = QStringLiteral("999999");

void fondo(QWidget *control, const QColor &color)
{
    control->setAutoFillBackground(true);
    QPalette paleta = control->palette();
    paleta.setColor(QPalette::Window, color);
    control->setPalette(paleta);
}

int numeroMarcado(const QRadioButton *const *botones, int cantidad)
{
    for (int i = 0; i < cantidad; ++i)
        if (botones[i]->isChecked())
            return i + 1;
    return 1;
}

// Arrows move among the enabled buttons of a group without checking them.
bool moverEnGrupo(QRadioButton *boton, int tecla)
{
    const bool adelante = tecla == Qt::Key_Down || tecla == Qt::Key_Right;
    if (!adelante && tecla != Qt::Key_Up && tecla != Qt::Key_Left)
        return false;
    QList<QRadioButton *> grupo;
    for (QRadioButton *otro :
         boton->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (otro->isEnabled())
            grupo << otro;
    const qsizetype actual = grupo.indexOf(boton);
    if (actual >= 0 && grupo.size() > 1) {
        const qsizetype paso = adelante ? 1 : grupo.size() - 1;
        grupo[(actual + paso) % grupo.size()]->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

} // namespace

template <class Accion> void TfFacturacion::Atrapar(Accion &&accion)
{
    try {
        accion();
    } catch (const DbError &error) {
        Mensaje(error.message());
    } catch (const ErrorConversion &error) {
        Mensaje(QString::fromUtf8(error.what()));
    }
}

TfFacturacion::TfFacturacion(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), FTitulo(new TitleBand(QString(), this))
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setFixedSize(712, 544);
    CrearControles();
    connect(FTitulo->addCloseButton(), &QPushButton::clicked, this, &QWidget::close);
    ConectarEventos();
    FormCreate();
}

void TfFacturacion::FormCreate()
{
    const char *const titulos[] = {"Cantidad", "Codigo",         "Descripcion", "P.Unitario",
                                   "Desc.",    "P.Unit.c/desc.", "Importe"};
    for (int col = 0; col < 7; ++col)
        LineasFac->setCells(col, 0, QString::fromLatin1(titulos[col]));
}

void TfFacturacion::ConectarEventos()
{
    auto comun = [this](QChar *key) { TeclaComun(*key); };
    for (QWidget *campo : std::initializer_list<QWidget *>{
             eRazonSocial, eDireccion, eCUIT, eTelefono, eSucursal, eNroFactura, eFecha, eDescuento, Linea1,
             Linea2, eTarjeta, eCupon, eRecibo, eDescG, eRecarG})
        connect(EventosCampo::de(campo), &EventosCampo::KeyPress, this, comun);
    for (QRadioButton *boton : rbCategoria)
        ConectarBoton(boton);
    for (QRadioButton *boton : rbPago)
        ConectarBoton(boton);
    ConectarEncabezado();
    ConectarLineasYTotales();
    ConectarPie();
}

// Arrows move among the buttons of a group; a key typed on a button checks it.
void TfFacturacion::ConectarBoton(QRadioButton *boton)
{
    auto *eventos = EventosCampo::de(boton);
    connect(eventos, &EventosCampo::KeyDown, this, [boton](int *key, auto) {
        if (moverEnGrupo(boton, *key))
            *key = 0;
    });
    connect(eventos, &EventosCampo::KeyPress, this, [this, boton](QChar *key) {
        boton->setChecked(true);
        TeclaComun(*key);
    });
}

void TfFacturacion::ConectarEncabezado()
{
    connect(eTipoComprobante, &FlatPanel::clicked, this, &TfFacturacion::CambiarTipoComprobante);
    auto *razonSocial = EventosCampo::de(eRazonSocial);
    connect(razonSocial, &EventosCampo::KeyDown, this, [this](int *key, auto) { eRazonSocialKeyDown(*key); });
    connect(razonSocial, &EventosCampo::Exit, this, &TfFacturacion::eRazonSocialExit);
    connect(EventosCampo::de(eDireccion), &EventosCampo::Enter, this, &TfFacturacion::eDireccionEnter);
    for (QRadioButton *boton : rbCategoria) {
        auto *eventos = EventosCampo::de(boton);
        connect(eventos, &EventosCampo::Enter, this, [this] { fondo(eIVA, eRazonSocial->focusColor()); });
        connect(eventos, &EventosCampo::Exit, this, [this] {
            fondo(eIVA, eRazonSocial->normalColor());
            const QWidget *ahora = QApplication::focusWidget();
            if (!ahora || ahora->parentWidget() != eIVA)
                eIVAExit();
        });
    }
    connect(EventosCampo::de(eSucursal), &EventosCampo::Enter, this,
            [this] { eSucursal->setColor(FColorFoco); });
    connect(EventosCampo::de(eSucursal), &EventosCampo::Exit, this, &TfFacturacion::eSucursalExit);
    connect(EventosCampo::de(eNroFactura), &EventosCampo::Enter, this,
            [this] { eNroFactura->setColor(FColorFoco); });
    connect(EventosCampo::de(eNroFactura), &EventosCampo::Exit, this,
            [this] { eNroFactura->setColor(FColorNormal); });
    connect(EventosCampo::de(eFecha), &EventosCampo::Enter, this, [this] { eFecha->setColor(FColorFoco); });
    connect(EventosCampo::de(eFecha), &EventosCampo::Exit, this, [this] { eFecha->setColor(FColorNormal); });
    // The customer discount, like the receipt amount, shows the header's colours.
    for (NumeroEdit *campo : {eDescuento, eRecibo}) {
        connect(EventosCampo::de(campo), &EventosCampo::Enter, this,
                [this, campo] { campo->setColor(eRazonSocial->focusColor()); });
        connect(EventosCampo::de(campo), &EventosCampo::Exit, this,
                [this, campo] { campo->setColor(eRazonSocial->normalColor()); });
    }
    auto *vendedor = EventosCampo::de(eVendedor);
    connect(vendedor, &EventosCampo::KeyDown, this, [this](int *key, auto) { eVendedorKeyDown(*key); });
    // Only the lookup fills the salesperson: typed characters are dropped once Enter has been seen.
    connect(vendedor, &EventosCampo::KeyPress, this, [this](QChar *key) {
        TeclaComun(*key);
        *key = QChar(0);
    });
}

void TfFacturacion::ConectarLineasYTotales()
{
    auto calcular = [this] { Atrapar([this] { CalcularTotales(); }); };
    connect(LineasFac, &GrillaTexto::KeyDown, this, [this](int *key, auto) { LineasFacKeyDown(*key); });
    connect(LineasFac, &GrillaTexto::KeyPress, this, [this](QChar *key) { LineasFacKeyPress(*key); });
    connect(EventosCampo::de(LineasFac), &EventosCampo::Exit, this, calcular);
    connect(eDescuento, &NumeroEdit::valorCambiado, this, &TfFacturacion::eDescuentoChange);
    connect(eRecibo, &NumeroEdit::valorCambiado, this, &TfFacturacion::eDescuentoChange);
    connect(EventosCampo::de(eRecibo), &EventosCampo::Exit, this, calcular);
    connect(EventosCampo::de(eDescG), &EventosCampo::Enter, this, &TfFacturacion::eDescGEnter);
    connect(EventosCampo::de(eRecarG), &EventosCampo::Enter, this, [this] { eRecarG->setColor(FColorFoco); });
    for (NumeroEdit *campo : {eDescG, eRecarG})
        connect(EventosCampo::de(campo), &EventosCampo::Exit, this, [this, campo, calcular] {
            campo->setColor(FColorNormal);
            calcular();
        });
}

void TfFacturacion::ConectarPie()
{
    for (QRadioButton *boton : rbPago) {
        connect(EventosCampo::de(boton), &EventosCampo::Enter, this, [this] { fondo(ePago, FColorFoco); });
        connect(EventosCampo::de(boton), &EventosCampo::Exit, this, &TfFacturacion::ePagoExit);
    }
    for (FlatEdit *campo : {eTarjeta, eCupon})
        connect(EventosCampo::de(campo), &EventosCampo::Enter, this, &TfFacturacion::eTarjetaEnter);
    connect(FlatButton1, &QPushButton::clicked, this, &TfFacturacion::FlatButton1Click);
    connect(FlatButton2, &QPushButton::clicked, this, &TfFacturacion::LimpiarComprobante);
}

void TfFacturacion::Mensaje(const QString &texto)
{
    MostrarMensaje(texto, this);
    activateWindow();
}

// The dialogs belong to no window: the voucher window takes the activation back when one closes.
int TfFacturacion::Modal(QDialog *dialogo)
{
    const int resultado = dialogo->exec();
    activateWindow();
    return resultado;
}

void TfFacturacion::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

void TfFacturacion::FormShow()
{
    Atrapar([this] {
        mFacturacion->RecargarEmpresa();
        const QString empresa = mFacturacion->qEmpresa.field(QStringLiteral("RAZONSOCIAL")).toString();
        setWindowTitle(empresa + QStringLiteral(" - ") + windowTitle());
        FTitulo->setTitle(windowTitle());
        if (const QScreen *pantalla = screen())
            move((pantalla->geometry().width() - width()) / 2,
                 (pantalla->geometry().height() - height()) / 2);
        QPalette ayuda = QToolTip::palette();
        ayuda.setColor(QPalette::ToolTipBase, FondoAyuda);
        QToolTip::setPalette(ayuda);
        FTasaIVA1 = 0;
        FTasaIVA2 = 0;
        FTasaIVA1 = mFacturacion->ValorCodigo(1).value_or(0);
        FTasaIVA2 = mFacturacion->ValorCodigo(2).value_or(0);
    });
    LimpiarComprobante();
}

void TfFacturacion::LimpiarComprobante()
{
    FIdCuenta = 0;
    FTipoComprobante = Factura;
    FCategoriaIVA = 1;
    eSucursal->setValue(1);
    FFormaPago = 1;
    for (FlatEdit *campo : {eRazonSocial, eDireccion, eCUIT, eTelefono})
        campo->clear();
    eTipoA->setChecked(true);
    rbCategoria[0]->setChecked(true);
    rbPago[0]->setChecked(true);
    eFecha->setDate(QDate::currentDate());
    for (NumeroEdit *campo : {eNroFactura, eDescuento, eDescG, eRecarG, eRecibo})
        campo->setValue(0);
    Linea1->clear();
    Linea2->clear();

    ColoresNormales();
    FColorNormal = eRazonSocial->normalColor();
    FColorFoco = eRazonSocial->focusColor();
    Linea1->setColors(FColorNormal, FColorFoco);
    Linea2->setColors(FColorNormal, FColorFoco);
    eTarjeta->setFocusColor(FColorFoco);
    eCupon->setFocusColor(FColorFoco);

    for (FlatPanel *panel : {PSubTotal, PDescTot, PRecargo, PSubTotal1, PIVAI, PIVANOI, PTotal})
        panel->setText(Importes::TextoPanel(0));
    LineasFac->Vaciar();

    // The address dialog keeps its fields: they start from these for every new customer.
    fDireccion->mTipoDeDireccion->setCurrentText(QStringLiteral("Comercial"));
    fDireccion->mCalle->clear();
    fDireccion->mNro->clear();
    fDireccion->mPisoDpto->clear();
    fDireccion->mLocalidad->setText(QStringLiteral("Mar del Plata"));
    fDireccion->mCP->setText(QStringLiteral("7600"));
    fDireccion->mProvincia->setCurrentText(QStringLiteral("Buenos Aires"));
    fDireccion->mPais->setText(QStringLiteral("Argentina"));

    FIdVendedor = 0;
    FNroVendedor.clear();
    eVendedor->clear();
    PresentarTipo();
    eRazonSocial->setFocus();
}

void TfFacturacion::TeclaComun(QChar &key)
{
    if (key.unicode() == Enter) {
        key = QChar(0);
        PasarAlSiguiente();
    } else if (key.unicode() == ControlT) {
        key = QChar(0);
        CambiarTipoComprobante();
    }
}

void TfFacturacion::PasarAlSiguiente()
{
    focusNextPrevChild(true);
}

bool TfFacturacion::focusNextPrevChild(bool next)
{
    QWidget *actual = QApplication::focusWidget();
    if (!actual || actual->window() != this)
        return QWidget::focusNextPrevChild(next);
    if (QWidget *siguiente = CampoSiguiente(actual, next))
        siguiente->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget *TfFacturacion::CampoSiguiente(QWidget *desde, bool adelante) const
{
    QWidget *campo = desde;
    while (true) {
        campo = adelante ? campo->nextInFocusChain() : campo->previousInFocusChain();
        if (!campo || campo == desde)
            return nullptr;
        if (TomaParteDelOrden(campo, desde))
            return campo;
    }
}

// Disabled and hidden fields are passed over, and of a group of radio buttons only
// the checked one takes part, once.
bool TfFacturacion::TomaParteDelOrden(QWidget *campo, QWidget *desde) const
{
    if (campo->window() != this || !(campo->focusPolicy() & Qt::TabFocus) || !campo->isEnabled() ||
        !campo->isVisibleTo(this) || campo->focusProxy())
        return false;
    if (const auto *boton = qobject_cast<QRadioButton *>(campo)) {
        const bool mismoGrupo =
            qobject_cast<QRadioButton *>(desde) && desde->parentWidget() == boton->parentWidget();
        return boton->isChecked() && !mismoGrupo;
    }
    return true;
}

void TfFacturacion::CambiarTipoComprobante()
{
    const bool eraRecibo = FTipoComprobante == Recibo;
    FTipoComprobante = SiguienteTipo(FTipoComprobante);
    PresentarTipo();
    // The totals always belong to the type on screen: a receipt amount counts only for a Recibo.
    Atrapar([this, eraRecibo] {
        if (eraRecibo)
            RefrescarSubTotal();
        CalcularTotales();
    });
}

void TfFacturacion::PresentarTipo()
{
    const bool recibo = FTipoComprobante == Recibo;
    eTipoComprobante->setText(TituloDeTipo(FTipoComprobante));
    LineasFac->setEnabled(!recibo);
    eRecibo->setVisible(recibo);
    PSubTotal->setVisible(!recibo);
}

void TfFacturacion::eIVAExit()
{
    FCategoriaIVA = numeroMarcado(rbCategoria, 5);
    FLetra = LetraDeCategoria(FCategoriaIVA);
    (FLetra == LetraA ? eTipoA : eTipoB)->setChecked(true);
}

void TfFacturacion::eSucursalExit()
{
    eSucursal->setColor(FColorNormal);
    Atrapar([this] {
        const auto siguiente = SiguienteNumero(*mFacturacion, FLetra, eSucursal->valorEntero());
        eNroFactura->setValue(siguiente ? static_cast<double>(*siguiente) : 0);
        if (!siguiente)
            eSucursal->setFocus();
    });
}

void TfFacturacion::PintarEncabezado(const QColor &normal, const QColor &foco)
{
    for (FlatEdit *campo : {eRazonSocial, eDireccion, eCUIT, eTelefono, eVendedor})
        campo->setColors(normal, foco);
    eTipo->setColor(normal);
    eTipoComprobante->setColor(normal);
    fondo(eIVA, normal);
    eDescuento->setColor(normal);
}

void TfFacturacion::ColoresNormales()
{
    PintarEncabezado(GrisNormal, FocoNormal);
}

void TfFacturacion::ColoresClienteNuevo()
{
    FIdCuenta = 0;
    PintarEncabezado(Teal, Plata);
}

QString TfFacturacion::FaltanDatos() const
{
    QString faltan;
    if (eRazonSocial->text().isEmpty())
        faltan = QStringLiteral("RazonSocial");
    if (eNroFactura->value() == 0)
        faltan += QStringLiteral("Nro.Factura");
    double subTotal = 0;
    if (!IntentarLeerNumero(PSubTotal->text(), subTotal) || subTotal == 0)
        faltan += QStringLiteral("Importe");
    return faltan;
}

void TfFacturacion::FlatButton1Click()
{
    // A voucher that could not be stored stays on screen for another try.
    if (GrabarComprobante())
        LimpiarComprobante();
}

// Customer header.

void TfFacturacion::eRazonSocialKeyDown(int &key)
{
    if (key == Qt::Key_F10) {
        key = 0;
        Modal(FImpresoras);
    } else if (key == Qt::Key_Control) {
        key = 0;
        if (Modal(BuscarCliente) == -1) {
            LimpiarComprobante();
            eRazonSocial->setFocus();
            return;
        }
        Atrapar([this] {
            if (const auto cliente = DatosCliente::Leer(*mFacturacion))
                LlenarCliente(*cliente);
        });
    }
}

void TfFacturacion::LlenarCliente(const DatosCliente &cliente)
{
    FIdCuenta = cliente.idCuenta;
    eRazonSocial->setText(cliente.razonSocial);
    eCUIT->setText(cliente.cuit);
    eDescuento->setValue(cliente.descuento);
    if (eDescG->value() == 0)
        eDescG->setValue(eDescuento->value());
    FCategoriaIVA = cliente.categoriaIVA;
    if (FCategoriaIVA >= 1 && FCategoriaIVA <= 5)
        rbCategoria[FCategoriaIVA - 1]->setChecked(true);
    if (cliente.direccion) {
        eDireccion->setText(*cliente.direccion);
        eDireccion->setCursorPosition(0);
    }
    if (cliente.telefono)
        eTelefono->setText(*cliente.telefono);
    if (cliente.vendedor) {
        FIdVendedor = cliente.vendedor->id;
        FNroVendedor = cliente.vendedor->numero;
        eVendedor->setText(cliente.vendedor->Texto());
    } else {
        FIdVendedor = 0;
    }
}

void TfFacturacion::eRazonSocialExit()
{
    if (FIdCuenta != 0)
        return;
    if (eRazonSocial->text().isEmpty()) {
        eRazonSocial->setFocus();
        return;
    }
    ColoresClienteNuevo();
}

void TfFacturacion::eDireccionEnter()
{
    if (FIdCuenta != 0)
        return;
    Modal(fDireccion);
    eDireccion->setText(QStringList{fDireccion->mCalle->text(), fDireccion->mNro->text(),
                                    fDireccion->mPisoDpto->text(), fDireccion->mCP->text(),
                                    fDireccion->mLocalidad->text(), fDireccion->mProvincia->currentText(),
                                    fDireccion->mPais->text()}
                            .join(QLatin1Char(' ')));
    eDireccion->setCursorPosition(0);
}

// Lines.

QString TfFacturacion::CeldaActual() const
{
    return LineasFac->Cells(LineasFac->Col(), LineasFac->Row());
}

void TfFacturacion::LineasFacKeyDown(int &key)
{
    const int col = LineasFac->Col();
    const int row = LineasFac->Row();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (col != Cantidad)
            key = 0;
        break;
    case Qt::Key_Right:
        key = 0;
        break;
    case Qt::Key_Down:
        if (col != Cantidad || LineasFac->Cells(Cantidad, row).trimmed().isEmpty())
            key = 0;
        break;
    case Qt::Key_Delete:
        key = 0;
        LineasFac->BorrarFila(row);
        Atrapar([this] { RefrescarSubTotal(); });
        LineasFac->setCol(Cantidad);
        break;
    default:
        break;
    }
}

void TfFacturacion::LineasFacKeyPress(QChar &key)
{
    Atrapar([this, &key] {
        const int col = LineasFac->Col();
        const int row = LineasFac->Row();
        const bool sinCantidad = LineasFac->Cells(Cantidad, row).trimmed().isEmpty();
        if (key.unicode() == Enter) {
            if (sinCantidad) {
                // Nothing is typed on a line before its quantity; an empty line ends the lines.
                if (col == Cantidad)
                    TeclaComun(key);
                else
                    LineasFac->setCol(Cantidad);
            } else {
                EnterEnLinea(col, row);
            }
            key = QChar(0);
        } else if (col == Cantidad) {
            key = FiltroEntero(key);
        } else if (col >= Precio && col <= Importe) {
            key = FiltroDecimal(key, CeldaActual());
        }
        CalcularTotales();
    });
}

void TfFacturacion::EnterEnLinea(int col, int row)
{
    switch (col) {
    case Cantidad:
        LineasFac->setCells(Cantidad, row, TextoDerecha(LineasFac->Cells(Cantidad, row), 5));
        LineasFac->setCol(Codigo);
        break;
    case Codigo:
        EnterEnCodigo(row);
        break;
    case Detalle:
        LineasFac->setCol(Precio);
        break;
    case Precio:
        LineasFac->setCells(Precio, row, NumeroDerecha(LineasFac->Cells(Precio, row), 10));
        LineasFac->setCells(Descuento, row, NumeroDerecha(QStringLiteral("0"), 5));
        LineasFac->setCol(Descuento);
        break;
    case Descuento: {
        LineasFac->setCells(Descuento, row, NumeroDerecha(LineasFac->Cells(Descuento, row), 5));
        const double descuento = LeerNumero(LineasFac->Cells(Descuento, row));
        const QString unitario = LineasFac->Cells(Precio, row);
        LineasFac->setCells(
            PrecioDescontado, row,
            descuento == 0
                ? unitario
                : Importes::TextoCelda(Importes::PrecioConDescuento(LeerNumero(unitario), descuento), 10));
        LineasFac->setCol(PrecioDescontado);
        break;
    }
    case PrecioDescontado:
        EnterEnImporte(row);
        break;
    default:
        break;
    }
}

void TfFacturacion::EnterEnCodigo(int row)
{
    const QString codigo = LineasFac->Cells(Codigo, row);
    if (codigo.isEmpty()) {
        const Dataset &stock = mFacturacion->qStock;
        if (Modal(BuscaStock) == -1 || stock.eof()) {
            VaciarArticulo(row);
            return;
        }
        LineasFac->setCells(Codigo, row, stock.field(QStringLiteral("CODIGO")).toString());
        PonerArticulo(row, stock.field(QStringLiteral("IDARTICULOS")),
                      stock.field(QStringLiteral("DETALLE")).toString(),
                      stock.field(QStringLiteral("PRECIODEVENTA")).toDouble());
        return;
    }
    if (codigo == CodigoLibre) {
        // A free-text line belongs to no article.
        LineasFac->setCells(IdArticulo, row, QString());
        LineasFac->setCol(Detalle);
        return;
    }
    Dataset &porCodigo = mFacturacion->qStockCodi;
    porCodigo.close();
    porCodigo.setParam(QStringLiteral("IDCODIGO"), codigo);
    porCodigo.open();
    if (porCodigo.eof()) {
        VaciarArticulo(row);
        return;
    }
    PonerArticulo(row, porCodigo.field(QStringLiteral("IDARTICULOS")),
                  porCodigo.field(QStringLiteral("DETALLE")).toString(),
                  porCodigo.field(QStringLiteral("PRECIODEVENTA")).toDouble());
}

void TfFacturacion::PonerArticulo(int row, const QVariant &id, const QString &detalle, double precio)
{
    LineasFac->setCells(IdArticulo, row, QString::number(id.toLongLong()));
    LineasFac->setCells(Detalle, row, detalle);
    LineasFac->setCells(
        Precio, row,
        Importes::TextoCelda(Importes::PrecioLinea(precio, FCategoriaIVA, FTasaIVA1, FTasaIVA2), 10));
    LineasFac->setCol(Precio);
}

// The line keeps no article: its id goes with the code, so that it never names another one.
void TfFacturacion::VaciarArticulo(int row)
{
    for (int col : {Codigo, Detalle, Precio, IdArticulo})
        LineasFac->setCells(col, row, QString());
    LineasFac->setCol(Codigo);
}

void TfFacturacion::EnterEnImporte(int row)
{
    const auto cantidad = Importes::LeerCantidad(LineasFac->Cells(Cantidad, row));
    if (!cantidad) {
        Mensaje(QStringLiteral("La cantidad debe ser un numero entero"));
        return;
    }
    const QString precio = NumeroDerecha(LineasFac->Cells(PrecioDescontado, row), 10);
    LineasFac->setCells(PrecioDescontado, row, precio);
    LineasFac->setCells(Importe, row, Importes::TextoCelda(*cantidad * LeerNumero(precio), 10));
    RefrescarSubTotal();
    // The last row has none after it: the cursor stays on it.
    LineasFac->setCol(Cantidad);
    LineasFac->setRow(row + 1);
}

double TfFacturacion::SumaLineas() const
{
    QStringList importes;
    for (int row = 1; row <= LineasFac->filas(); ++row)
        importes << LineasFac->Cells(Importe, row);
    return Importes::SumaImportes(importes);
}

void TfFacturacion::RefrescarSubTotal()
{
    PSubTotal->setText(Importes::TextoPanel(SumaLineas()));
}

// Totals.

void TfFacturacion::CalcularTotales()
{
    // A Recibo without amount goes by its lines, even after an amount that was there before.
    if (FTipoComprobante == Recibo && eRecibo->value() == 0)
        RefrescarSubTotal();
    Importes::Entrada entrada;
    entrada.subTotal = LeerNumero(PSubTotal->text());
    entrada.recibo = eRecibo->value();
    entrada.descuentoG = eDescG->value();
    entrada.recargoG = eRecarG->value();
    entrada.tipoComprobante = FTipoComprobante;
    entrada.categoriaIVA = FCategoriaIVA;
    entrada.tasaIVA1 = FTasaIVA1;
    entrada.tasaIVA2 = FTasaIVA2;
    const Importes::Totales totales = Importes::CalcularTotales(entrada);
    PSubTotal->setText(Importes::TextoPanel(totales.subTotal));
    PDescTot->setText(Importes::TextoPanel(totales.descuento));
    PRecargo->setText(Importes::TextoPanel(totales.recargo));
    PSubTotal1->setText(Importes::TextoPanel(totales.subTotal1));
    PIVAI->setText(Importes::TextoPanel(totales.ivaInscripto));
    PIVANOI->setText(Importes::TextoPanel(totales.ivaNoInscripto));
    PTotal->setText(Importes::TextoPanel(totales.total));
}

void TfFacturacion::eDescuentoChange()
{
    eDescG->setValue(eDescuento->value());
}

void TfFacturacion::eDescGEnter()
{
    eDescG->setColor(FColorFoco);
    if (eDescG->value() == 0)
        eDescG->setValue(eDescuento->value());
}

// Salesperson, payment and card.

void TfFacturacion::eVendedorKeyDown(int &key)
{
    if (key != Qt::Key_Control)
        return;
    key = 0;
    if (Modal(fVendedores) == -1) {
        eVendedor->setFocus();
        return;
    }
    if (const auto vendedor = DatosVendedor::DeFila(mFacturacion->qVenBrowser)) {
        FIdVendedor = vendedor->id;
        FNroVendedor = vendedor->numero;
        eVendedor->setText(vendedor->Texto());
    }
}

void TfFacturacion::ePagoExit()
{
    fondo(ePago, FColorNormal);
    FFormaPago = numeroMarcado(rbPago, 3);
}

// The card fields only take part for a card payment.
void TfFacturacion::eTarjetaEnter()
{
    if (FFormaPago == 3)
        return;
    QChar enter(Enter);
    TeclaComun(enter);
}
