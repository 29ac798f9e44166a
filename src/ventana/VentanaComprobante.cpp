#include "VentanaComprobante.h"

#include "Disposicion.h"

#include "Aplicacion.h"
#include "DatosCliente.h"
#include "EventosCampo.h"
#include "FlatEdit.h"
#include "ImpresionPendiente.h"
#include "ImprimirComprobante.h"
#include "PrinterError.h"
#include "TBuscarCliente.h"
#include "TfDireccion.h"
#include "TFGrabando.h"
#include "TFImpresoras.h"
#include "TitleBand.h"
#include "TmFacturacion.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

const QColor GrisNormal(235, 235, 235);
// The inactive window border of the classic desktop; the platform offers no such colour.
const QColor FocoNormal(212, 208, 200);
const QColor FondoAyuda(205, 214, 224);

constexpr char16_t Enter = 13;
constexpr char16_t ControlT = 20;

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

QString NoSeImprimio(const QString &numeroConLetra, const QString &motivo)
{
    return QStringLiteral("Factura ") + numeroConLetra + QStringLiteral(" grabada. No se pudo imprimir: ") +
           motivo;
}

} // namespace

VentanaComprobante::VentanaComprobante(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), FTitulo(new TitleBand(QString(), this))
{
    setWindowTitle(Aplicacion::titulo());
    connect(FTitulo->addCloseButton(), &QPushButton::clicked, this, &QWidget::close);
}

void VentanaComprobante::PintarFondo(QWidget *control, const QColor &color)
{
    Disposicion::PintarFondo(control, color);
}

int VentanaComprobante::NumeroMarcado(const QRadioButton *const *botones, int cantidad)
{
    return Disposicion::NumeroMarcado(botones, cantidad);
}

void VentanaComprobante::ConectarBoton(QRadioButton *boton)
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

void VentanaComprobante::ConectarRazonSocial()
{
    connect(EventosCampo::de(FCabecera->RazonSocial()), &EventosCampo::KeyDown, this,
            [this](int *key, auto) { eRazonSocialKeyDown(*key); });
}

std::optional<AjustesElectronicos>
VentanaComprobante::LeerAjustes(TmFacturacion &datos, const QString &carpeta, const QString &siPendiente)
{
    LecturaAjustes lectura = AjustesElectronicos::Leer(datos, carpeta);
    if (!lectura.ajustes) {
        // Pre-printed, as always: a database without the electronic tables is the
        // administrator's to hear about, not the operator's.
        if (!lectura.aviso.isEmpty())
            qWarning("%s", qUtf8Printable(lectura.aviso));
        return std::nullopt;
    }
    if (!lectura.aviso.isEmpty())
        Mensaje(lectura.aviso);
    if (!lectura.ajustes->problema.isEmpty())
        Mensaje(siPendiente + lectura.ajustes->problema);
    return std::move(lectura.ajustes);
}

void VentanaComprobante::Mensaje(const QString &texto)
{
    if (FMensajesDeLaAccion) {
        if (FMensajesDeLaAccion->contains(texto))
            return;
        FMensajesDeLaAccion->append(texto);
    }
    MostrarMensaje(texto, this);
    activateWindow();
}

// The dialogs belong to no window: the window takes the activation back when one closes.
int VentanaComprobante::Modal(QDialog *dialogo)
{
    const int resultado = dialogo->exec();
    activateWindow();
    return resultado;
}

void VentanaComprobante::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

void VentanaComprobante::FormShow()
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
    LimpiarVentana();
    FCabecera->RazonSocial()->setFocus();
}

void VentanaComprobante::CrearCabecera(CabeceraCliente::Uso uso, QWidget *banda)
{
    FCabecera = new CabeceraCliente(uso, banda);
}

QVBoxLayout *VentanaComprobante::CrearBandas()
{
    QFont letra = font();
    letra.setPointSize(8);
    setFont(letra);
    auto *bandas = new QVBoxLayout(this);
    bandas->setContentsMargins(0, 0, 0, 0);
    bandas->setSpacing(0);
    bandas->addWidget(titulo());
    return bandas;
}

QLabel *VentanaComprobante::CrearLineaDeEstado(QWidget *padre, int y, int ancho)
{
    auto *linea = Disposicion::Ubicar(
        new QLabel(QStringLiteral("[Control] Ayuda de clientes   |   [Control+T] Tipo de comprobante   "
                                  "|   [F10] Impresoras"),
                   padre),
        0, y, ancho, 20);
    linea->setObjectName(QStringLiteral("Panel3"));
    linea->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    linea->setIndent(6);
    return linea;
}

void VentanaComprobante::LimpiarComun()
{
    ColoresNormales();
    FColorNormal = FCabecera->RazonSocial()->normalColor();
    FColorFoco = FCabecera->RazonSocial()->focusColor();

    // The address dialog keeps its fields between customers: each new voucher starts them anew.
    fDireccion->Preestablecer();
}

void VentanaComprobante::TeclaComun(QChar &key)
{
    if (key.unicode() == Enter) {
        key = QChar(0);
        PasarAlSiguiente();
    } else if (key.unicode() == ControlT) {
        key = QChar(0);
        CambiarTipoComprobante();
    }
}

void VentanaComprobante::PasarAlSiguiente()
{
    focusNextPrevChild(true);
}

void VentanaComprobante::PasarDeLargo()
{
    focusNextPrevChild(!FHaciaAtras);
}

bool VentanaComprobante::focusNextPrevChild(bool next)
{
    FHaciaAtras = !next;
    QWidget *actual = QApplication::focusWidget();
    if (!actual || actual->window() != this)
        return QWidget::focusNextPrevChild(next);
    if (QWidget *siguiente = CampoSiguiente(actual, next))
        siguiente->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget *VentanaComprobante::CampoSiguiente(QWidget *desde, bool adelante) const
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
// the checked one takes part, once. The platform keeps only the last focused button
// of a group in its tab chain; the field order goes by the checked one instead, so
// a group is reached whatever button had the focus on an earlier voucher.
bool VentanaComprobante::TomaParteDelOrden(QWidget *campo, QWidget *desde) const
{
    if (campo->window() != this || !campo->isEnabled() || !campo->isVisibleTo(this) || campo->focusProxy())
        return false;
    if (const auto *boton = qobject_cast<QRadioButton *>(campo)) {
        const bool mismoGrupo =
            qobject_cast<QRadioButton *>(desde) && desde->parentWidget() == boton->parentWidget();
        return boton->focusPolicy() != Qt::NoFocus && boton->isChecked() && !mismoGrupo;
    }
    return (campo->focusPolicy() & Qt::TabFocus) != 0;
}

void VentanaComprobante::PintarEncabezado(const QColor &normal, const QColor &foco)
{
    FCabecera->Pintar(normal, foco);
}

void VentanaComprobante::ColoresNormales()
{
    PintarEncabezado(GrisNormal, FocoNormal);
}

void VentanaComprobante::eRazonSocialKeyDown(int &key)
{
    if (key == Qt::Key_F10) {
        key = 0;
        Modal(FImpresoras);
    } else if (key == Qt::Key_Control) {
        key = 0;
        if (Modal(BuscarCliente) == -1) {
            LimpiarVentana();
            FCabecera->RazonSocial()->setFocus();
            return;
        }
        Atrapar([this] {
            if (const auto cliente = DatosCliente::Leer(*mFacturacion))
                LlenarCliente(*cliente);
        });
    }
}

void VentanaComprobante::LlenarCliente(const DatosCliente &cliente)
{
    FCabecera->Llenar(cliente);
}

void VentanaComprobante::OfrecerImpresion(const QString &numeroConLetra, const DatosImpresion &impresion)
{
    FGrabando->FlatPanel1->setText(numeroConLetra);
    const int respuesta = Modal(FGrabando);
    if (respuesta == TFGrabando::SinRespuesta) {
        AnotarSinImprimir(numeroConLetra);
        return;
    }
    if (respuesta != TFGrabando::Imprime)
        return;
    QString motivo;
    try {
        QString aviso;
        for (int copia = 0; copia < 2; ++copia)
            aviso = ImprimirComprobante(impresion);
        // Printed where the assignment meant, though a printer added or removed moved it.
        if (!aviso.isEmpty())
            Mensaje(aviso);
        return;
    } catch (const PrinterError &error) {
        motivo = error.message();
    } catch (const ErrorConversion &error) {
        motivo = QString::fromUtf8(error.what());
    }
    // Stored already: the operator learns that it was and why nothing (more) was
    // printed, and the window is cleared so that the voucher cannot be stored twice.
    Mensaje(NoSeImprimio(numeroConLetra, motivo));
    // Closed because the run ends, the message was not read.
    if (Aplicacion::terminando())
        AnotarSinImprimir(numeroConLetra);
}

// The run ends with an invoice stored and not printed: the next start says so. The
// program is ending, so a note that cannot be kept is only logged.
void VentanaComprobante::AnotarSinImprimir(const QString &numeroConLetra)
{
    QString problema;
    if (!ImpresionPendiente().anotar(numeroConLetra, &problema))
        qWarning("%s", qUtf8Printable(problema));
}
