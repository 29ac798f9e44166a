#include "AjustesElectronicos.h"

#include "CmsSigner.h"
#include "Credentials.h"
#include "Cuit.h"
#include "Dataset.h"
#include "IniFile.h"
#include "RegistroFiscal.h"
#include "TmFacturacion.h"

#include <cmath>
#include <pwd.h>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

const QString Seccion = QStringLiteral("Electronica");

// ARCA's ids of the IVA rates a company may charge (0 %, 2.5 %, 5 %, 10.5 %, 21 %, 27 %).
bool AlicuotaConocida(int id)
{
    return id == 3 || id == 4 || id == 5 || id == 6 || id == 8 || id == 9;
}

QString Problemas(const QStringList &problemas)
{
    return problemas.isEmpty()
               ? QString()
               : QStringLiteral("Esta estacion no puede autorizar comprobantes electronicos: ") +
                     problemas.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// Why the key's file is not one to look at further; empty when it is.
QString NoEsArchivo(const QString &archivo)
{
    if (archivo.isEmpty())
        return QStringLiteral("Electronica.ini no indica el archivo de la clave privada (Clave=)");
    const QFileInfo info(archivo);
    if (info.isSymLink() || !info.isFile())
        return QStringLiteral(
            "el archivo de la clave privada (Clave= de Electronica.ini) no existe o no es un "
            "archivo comun");
    return QString();
}

// The name of the user this process runs as, for the message that names the key's owner.
QString Usuario()
{
    const passwd *usuario = ::getpwuid(::geteuid());
    return usuario ? QString::fromLocal8Bit(usuario->pw_name) : QString::number(::geteuid());
}

} // namespace

std::optional<QList<int>> AjustesElectronicos::PuntosDeVenta(const QString &texto)
{
    QList<int> puntos;
    for (const QString &parte : texto.split(QLatin1Char(','))) {
        bool ok = false;
        const int punto = parte.trimmed().toInt(&ok);
        if (!ok || punto < 1 || punto > 99999)
            return std::nullopt;
        if (!puntos.contains(punto))
            puntos.append(punto);
    }
    return puntos;
}

std::optional<ContingenciasPermitidas> AjustesElectronicos::Contingencias(const QString &texto)
{
    ContingenciasPermitidas c{false, false, false};
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString palabra = parte.trimmed().toUpper();
        if (palabra == QLatin1String("ESPERA"))
            c.espera = true;
        else if (palabra == QLatin1String("CAEA"))
            c.caea = true;
        else if (palabra == QLatin1String("CAI"))
            c.cai = true;
        else if (!palabra.isEmpty())
            return std::nullopt;
    }
    return c;
}

QString AjustesElectronicos::RevisarClave(const QString &archivo, const QString &grupoOperadores)
{
    if (const QString falta = NoEsArchivo(archivo); !falta.isEmpty())
        return falta;
    const QFileInfo info(archivo);
    QFileDevice::Permissions abiertos =
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::WriteGroup;
    if (info.group() != grupoOperadores)
        abiertos |= QFileDevice::ReadGroup;
    if (info.permissions() & abiertos)
        return QStringLiteral("el archivo de la clave privada (Clave= de Electronica.ini) puede ser leido o "
                              "modificado por otros usuarios; dejelo solo para su dueno y el grupo %1 "
                              "(chgrp %1, chmod 640)")
            .arg(grupoOperadores);
    if (!info.isReadable())
        return QStringLiteral("este usuario no puede leer el archivo de la clave privada (Clave= de "
                              "Electronica.ini): debe pertenecer al grupo %1")
            .arg(grupoOperadores);
    return QString();
}

QString AjustesElectronicos::RevisarClavePropia(const QString &archivo)
{
    if (const QString falta = NoEsArchivo(archivo); !falta.isEmpty())
        return falta;
    const QFileInfo info(archivo);
    const QFileDevice::Permissions ajenos = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.ownerId() != ::geteuid() || (info.permissions() & ajenos))
        return QStringLiteral(
                   "el archivo de la clave privada (Clave= de Electronica.ini) debe ser del usuario "
                   "del autorizador y legible solo por el (chown %1, chmod 600)")
            .arg(Usuario());
    if (!info.isReadable())
        return QStringLiteral("el autorizador no puede leer el archivo de la clave privada (Clave= de "
                              "Electronica.ini)");
    return QString();
}

LecturaAjustes AjustesElectronicos::Leer(TmFacturacion &datos, const QString &carpeta, Lector lector)
{
    LecturaAjustes lectura;
    const QString archivo = QDir(carpeta).filePath(Archivo);
    const bool hayArchivo = QFileInfo::exists(archivo);
    if (!RegistroFiscal::TieneTablas(datos)) {
        if (hayArchivo)
            lectura.aviso = QStringLiteral("Esta estacion tiene %1, pero la base de datos no tiene las "
                                           "tablas de la factura electronica: "
                                           "se emiten comprobantes preimpresos. Actualice la base con "
                                           "scripts/migrar-electronica.sh como "
                                           "indica el README (factura electronica).")
                                .arg(Archivo);
        return lectura;
    }
    // Without these columns every station authorizes its own vouchers, as before them.
    const bool conAutorizador = RegistroFiscal::TieneColumna(datos, QStringLiteral("ELECTRONICA"),
                                                             QStringLiteral("ESPERA_AUTORIZADOR_MS"));
    if (!conAutorizador)
        lectura.aviso = QStringLiteral("La base de datos no tiene las columnas del autorizador de la factura "
                                       "electronica: actualicela con scripts/migrar-electronica.sh, como "
                                       "indica el README (factura electronica).");
    const bool completa = RegistroFiscal::TieneColumna(datos, QStringLiteral("ELECTRONICA"),
                                                       QStringLiteral("INGRESOS_BRUTOS")) &&
                          RegistroFiscal::TieneColumna(datos, QStringLiteral("COMPROBANTES_ELECTRONICOS"),
                                                       QStringLiteral("IMPRESO"));
    const bool conContingencias =
        RegistroFiscal::TieneColumna(datos, QStringLiteral("ELECTRONICA"), QStringLiteral("CONTINGENCIAS"));
    Dataset fila(datos.Base,
                 {QStringLiteral("select CUIT, AMBIENTE, PUNTOS_VENTA, TIEMPO_MAXIMO_MS, "
                                 "UMBRAL_IDENTIFICACION, ALICUOTA_IVA") +
                      (completa ? QStringLiteral(", INICIO_ACTIVIDADES, INGRESOS_BRUTOS") : QString()) +
                      (conAutorizador ? QStringLiteral(", AUTORIZADOR, ESPERA_AUTORIZADOR_MS") : QString()) +
                      (conContingencias ? QStringLiteral(", CONTINGENCIAS") : QString()) +
                      QStringLiteral(" from ELECTRONICA"),
                  QStringLiteral("where ID = 1")});
    fila.open();
    if (fila.eof())
        return lectura;

    AjustesElectronicos a;
    QStringList problemas;
    a.baseCompleta = completa;
    if (conAutorizador) {
        const int columna = completa ? 8 : 6;
        const bool autorizador = fila.value(columna).toInt() == 1;
        if (lector == Lector::Autorizador && !autorizador)
            problemas << QStringLiteral(
                "la instalacion no usa el autorizador (AUTORIZADOR de ELECTRONICA no es 1)");
        // The embedded single station has no service beside it: it sends its own.
        a.porAutorizador = autorizador && lector == Lector::Estacion && !datos.Configuracion().host.isEmpty();
        // Long enough for a request or two, short enough that the operator is not held.
        a.esperaAutorizadorMs = std::clamp(fila.value(columna + 1).toInt(), 1000, 120000);
    }
    if (completa) {
        a.inicioActividades = fila.value(6).toDate();
        a.ingresosBrutos = fila.value(7).toString().trimmed();
    } else {
        problemas << QStringLiteral("la base de datos no tiene las columnas nuevas de la factura electronica "
                                    "(actualicela con scripts/migrar-electronica.sh, como indica "
                                    "el README, factura electronica)");
    }
    a.arca.cuit = fila.value(0).toLongLong();
    if (!Cuit::Valido(QString::number(a.arca.cuit)))
        problemas << QStringLiteral("el CUIT del emisor en la base (%1) no es valido").arg(a.arca.cuit);
    a.arca.ambiente = fila.value(1).toInt() == 2 ? Ambiente::Produccion : Ambiente::Homologacion;
    const auto puntos = PuntosDeVenta(fila.value(2).toString());
    if (puntos)
        a.puntosVenta = *puntos;
    else
        problemas << QStringLiteral(
                         "los puntos de venta electronicos \"%1\" no son una lista de numeros de 1 a "
                         "99999")
                         .arg(fila.value(2).toString());
    // A bound too short fails every call, a long one leaves the operator waiting.
    a.arca.tiempoMaximoMs = std::clamp(fila.value(3).toInt(), 1000, 60000);
    a.umbralIdentificacionCentavos = std::llround(fila.value(4).toDouble() * 100);
    a.alicuotaIvaId = fila.value(5).toInt();
    QStringList avisos;
    if (conContingencias) {
        const QString texto = fila.value((completa ? 8 : 6) + (conAutorizador ? 2 : 0)).toString();
        if (const auto permitidas = Contingencias(texto)) {
            a.contingencias = *permitidas;
        } else {
            // Waiting alone, the one way that needs nothing registered.
            a.contingencias = {true, false, false};
            avisos << QStringLiteral(
                          "ELECTRONICA.CONTINGENCIAS (\"%1\") no es una lista de ESPERA, CAEA y CAI: "
                          "si ARCA no responde, los comprobantes solo quedan pendientes.")
                          .arg(texto);
        }
    } else {
        avisos << QStringLiteral(
            "La base de datos no tiene la columna ELECTRONICA.CONTINGENCIAS: si ARCA no "
            "responde se ofrece esperar y el CAEA. Actualicela con "
            "scripts/migrar-electronica.sh como indica el README (factura electronica).");
    }
    if (!AlicuotaConocida(a.alicuotaIvaId))
        problemas << QStringLiteral("la alicuota de IVA %1 no es un codigo de ARCA (3, 4, 5, 6, 8 o 9)")
                         .arg(a.alicuotaIvaId);

    const IniFile ini(archivo);
    if (a.porAutorizador) {
        // The service sends: this station only stores, waits and prints.
        if (hayArchivo && ini.problema().isEmpty())
            a.carpetaPdf = ini.readString(Seccion, QStringLiteral("CarpetaPdf"), QString());
    } else if (!hayArchivo) {
        problemas << QStringLiteral("falta %1 junto a Inicial.Ini (el certificado y su clave)").arg(Archivo);
    } else if (!ini.problema().isEmpty()) {
        problemas << ini.problema();
    } else {
        a.arca.archivoCertificado = ini.readString(Seccion, QStringLiteral("Certificado"), QString());
        a.arca.archivoClave = ini.readString(Seccion, QStringLiteral("Clave"), QString());
        a.carpetaPdf = ini.readString(Seccion, QStringLiteral("CarpetaPdf"), QString());
        for (auto [clave, punto] : {std::pair{QStringLiteral("PuntoVentaCaea"), &a.puntoVentaCaea},
                                    std::pair{QStringLiteral("PuntoVentaCai"), &a.puntoVentaCai}}) {
            const QString texto = ini.readString(Seccion, clave, QString()).trimmed();
            bool ok = texto.isEmpty();
            *punto = ok ? 0 : texto.toInt(&ok);
            if (!ok || *punto < 0 || *punto > 99999) {
                *punto = 0;
                avisos << QStringLiteral("%1 de %2 (\"%3\") no es un punto de venta de 1 a 99999.")
                              .arg(clave, Archivo, texto);
            }
        }
        const QString simulados = ini.readString(Seccion, QStringLiteral("ServiciosSimulados"), QString());
        const QString autoridades =
            ini.readString(Seccion, QStringLiteral("AutoridadesAdicionales"), QString());
        if (!simulados.isEmpty() || !autoridades.isEmpty()) {
            // Another address or another CA for ARCA's requests would let them go
            // elsewhere: only a homologation installation takes them.
            if (a.arca.ambiente == Ambiente::Produccion) {
                problemas << QStringLiteral("ServiciosSimulados y AutoridadesAdicionales de %1 solo valen en "
                                            "homologacion")
                                 .arg(Archivo);
            } else {
                const QUrl url(simulados);
                if (!simulados.isEmpty() &&
                    (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()))
                    problemas
                        << QStringLiteral("ServiciosSimulados de %1 no es una direccion https").arg(Archivo);
                else if (!simulados.isEmpty())
                    a.arca.urlBase = QUrl(url.scheme() + QStringLiteral("://") + url.authority());
                a.arca.archivoCaAdicional = autoridades;
            }
        }
        const QFileInfo certificado(a.arca.archivoCertificado);
        if (a.arca.archivoCertificado.isEmpty() || !certificado.isFile() || !certificado.isReadable())
            problemas << QStringLiteral("no se puede leer el certificado \"%1\" (Certificado= de %2)")
                             .arg(a.arca.archivoCertificado, Archivo);
        else if (const QDateTime vence = CmsSigner::expiry(a.arca.archivoCertificado); vence.isValid()) {
            const qint64 dias = QDateTime::currentDateTime().daysTo(vence);
            if (dias < 0)
                problemas << QStringLiteral("el certificado vencio el %1; pida uno nuevo en ARCA")
                                 .arg(vence.toString(QStringLiteral("dd/MM/yyyy")));
            else if (dias <= 30)
                lectura.aviso +=
                    QString(lectura.aviso.isEmpty() ? 0 : 1, QLatin1Char('\n')) +
                    QStringLiteral("El certificado de la factura electronica vence el %1; pida uno "
                                   "nuevo en ARCA antes de esa fecha.")
                        .arg(vence.toString(QStringLiteral("dd/MM/yyyy")));
        }
        if (const QString clave = lector == Lector::Autorizador
                                      ? RevisarClavePropia(a.arca.archivoClave)
                                      : RevisarClave(a.arca.archivoClave, Credentials::GrupoOperadores);
            !clave.isEmpty())
            problemas << clave;
    }
    a.problema = Problemas(problemas);
    if (!avisos.isEmpty())
        lectura.aviso = (QStringList{lectura.aviso} + avisos).join(QLatin1Char(' ')).trimmed();
    lectura.ajustes = a;
    return lectura;
}
