#pragma once

#include "ContingenciasPermitidas.h"
#include "ServiciosArca.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>

class TmFacturacion;

// The electronic regime's settings of an installation. What all stations share is in
// the database (its one row of ELECTRONICA: the issuer's CUIT, the environment, the
// electronic points of sale, the time-out, the identification threshold, the
// company's IVA rate, the contingencies allowed); what is each machine's is in
// Electronica.ini next to Inicial.Ini, section [Electronica]: Certificado and Clave
// (the PEM files of the certificate and its private key), CarpetaPdf (where the
// copies of printed vouchers go), PuntoVentaCaea and PuntoVentaCai (the station's
// own points of sale under the advance code and on CAI forms), and for tests against a local stand-in of
// ARCA, in homologation only, AutoridadesAdicionales (an extra CA file) and ServiciosSimulados (its address).
//
// The key's file must be readable by its owner and at most the operators' group:
// the program reads only its path, never keeps the key, and never names that path
// in a message or a log.
struct LecturaAjustes;

struct AjustesElectronicos
{
    ConfiguracionArca arca;
    QList<int> puntosVenta;
    qint64 umbralIdentificacionCentavos = 0;
    int alicuotaIvaId = 5;
    QString carpetaPdf;
    // The issuer's start of activities and gross income tax number, as printed.
    QDate inicioActividades;
    QString ingresosBrutos;
    ContingenciasPermitidas contingencias;
    // 0: the first of ELECTRONICA_CAEA_PUNTOS; none: no CAI forms at this station.
    int puntoVentaCaea = 0;
    int puntoVentaCai = 0;
    // False on a database whose electronic tables lack the columns this version
    // writes: nothing is stored until scripts/migrar-electronica.sh adds them.
    bool baseCompleta = true;
    // On a server whose installation has the authorizer service (ELECTRONICA's
    // AUTORIZADOR): this station stores its vouchers as ready and waits for the
    // service's result at most `esperaAutorizadorMs`; it sends nothing to ARCA itself
    // and needs no certificate or key. Never on the embedded single station.
    bool porAutorizador = false;
    int esperaAutorizadorMs = 20000;
    // Why this station cannot authorize now (its settings file, the key's rights, a
    // value of the database's row); empty when it can. The regime is electronic
    // all the same: its vouchers wait as pending.
    QString problema;

    // Who reads them: a station, or the authorizer service, which always sends and
    // keeps the key for its own user alone.
    enum class Lector
    {
        Estacion,
        Autorizador,
    };

    static inline const QString Archivo = QStringLiteral("Electronica.ini");
    // Reads both halves; `carpeta` is where Inicial.Ini is read from. Throws DbError.
    static LecturaAjustes Leer(TmFacturacion &datos, const QString &carpeta,
                               Lector lector = Lector::Estacion);
    // Why the private key's file cannot be used; empty when it can. Never names the path.
    static QString RevisarClave(const QString &archivo, const QString &grupoOperadores);
    // The same for the authorizer service: the key is its own user's alone (no
    // group, no others), as no operator ever needs it there.
    static QString RevisarClavePropia(const QString &archivo);
    // The electronic points of sale of "3" or "3, 4"; empty when the text is not such a list.
    static std::optional<QList<int>> PuntosDeVenta(const QString &texto);
    // The contingencies of "ESPERA,CAEA,CAI" (any of them, any order and case); empty
    // when a word is none of those.
    static std::optional<ContingenciasPermitidas> Contingencias(const QString &texto);
};

// What reading the settings found.
struct LecturaAjustes
{
    // Empty: the pre-printed regime, exactly as without this feature.
    std::optional<AjustesElectronicos> ajustes;
    // Something the administrator must know (a station file without the database's
    // tables, a certificate about to expire); empty otherwise.
    QString aviso;
};
