#pragma once

#include "Connection.h"
#include "Credentials.h"
#include "Dataset.h"
#include "IncrementalRefresh.h"
#include "StoredProcedure.h"

#include <optional>
#include <QObject>
#include <QStringList>

// What Inicial.Ini says about the database.
struct ConfiguracionInicial
{
    bool monitor = true;
    QString host;
    QString base = QStringLiteral("distribuidora");
    // Why the file was ignored (a link, not a regular file, too large); empty when read or absent.
    QString problema;

    // "host:base" when a host is given, the base alone otherwise.
    QString nombreBase() const;
    static ConfiguracionInicial leer(const QString &archivo);
};

// The data module both programs share: the connection, its transaction, and the
// statements and procedure calls their windows and stores use, each read declared
// with its client path (ClientPath, whose rule the declarations follow). A store's
// own statements are declared in the store.
class TmFacturacion : public QObject
{
    Q_OBJECT
public:
    explicit TmFacturacion(QObject *parent = nullptr);
    ~TmFacturacion() override;

    // Reads Inicial.Ini and the credentials where the program's folder says
    // (Plataforma::rutaConfiguracion) and connects.
    void DataModuleCreate();
    // Same, with the settings folder given (tests, tools).
    void DataModuleCreate(const QString &carpeta);

    virtual bool Conectar();
    void ConfirmarTransaccion();
    void DeshacerTransaccion() noexcept;
    void RecargarEmpresa();
    const QStringList &CargarLista(const QString &nombre);
    // Brings qCliente up to date with the customers stored since its last read,
    // here or at another station, reading only those; the first time, all of them.
    void RefrescarClientes();

    // Value of a CODIGOS row as stored; empty when the row is missing.
    std::optional<double> ValorCodigo(int id);
    // The same, read as a whole number (a half goes to the even neighbour), for counters.
    std::optional<qint64> ValorCodigoEntero(int id);
    // Whether the database keeps the record of numbers issued (NUMEROS_EMITIDOS);
    // one made before it existed does not, until it is brought up to date.
    bool RegistraNumeros() const { return FRegistraNumeros; }
    // Before connecting: the articles (a hundred thousand rows at a distributor) are
    // read by the article search when it is first shown, not at start-up. For a
    // program that never searches articles.
    void LeerArticulosAlNecesitarlos() { FArticulosAlConectar = false; }
    // Opens `otra` on the same database as the same user: a second attachment, for
    // a lock that must stay held while this one's transactions come and go.
    // Throws DbError.
    void AbrirOtraConexion(Connection &otra) const;
    // Opens only this module's connection, to the database `principal` is connected
    // to and as its user: a module for work on another thread, whose lists and
    // standing reads stay closed. Call it on the thread that uses it. Throws DbError.
    void AbrirAparte(const TmFacturacion &principal);

    const ConfiguracionInicial &Configuracion() const { return FConfiguracion; }
    SqlMonitor &BaseMonitor() { return Base.monitor(); }
    // The connection message of the last failed Conectar.
    const QString &MensajeError() const { return FMensajeError; }

    Connection Base;
    QStringList ListaCargada;

    // Each read is built with its client path (ClientPath) and why, in the
    // constructor; changes and calls take theirs from the rule.
    Dataset qEmpresa;
    Dataset qCliente;
    IncrementalRefresh cambiosCliente;
    Dataset qStock;
    Dataset qStockCodi;
    Dataset qCodigos;
    Dataset qDomicilio;
    Dataset qComunicaciones;
    Dataset qListas;
    Dataset qVendedores;
    Dataset qVenBrowser;
    Dataset cliente_U;
    Dataset qFacturacion;
    Dataset qMovFac;
    Dataset qActu;

    StoredProcedure cliente_I;
    StoredProcedure Direcciones_I;
    StoredProcedure Comunicaciones_I;
    StoredProcedure clientesMov_I;
    StoredProcedure ArticulosMov_I;
    StoredProcedure codigos_U;

signals:
    // A failed connection: the text to show before the program ends.
    void errorConexion(const QString &mensaje);
    // Something the administrator must know that does not stop the program.
    void aviso(const QString &mensaje);

private:
    ConfiguracionInicial FConfiguracion;
    Credentials FCredenciales;
    QString FMensajeError;
    bool FRegistraNumeros = false;
    bool FArticulosAlConectar = true;
};

extern TmFacturacion *mFacturacion;
