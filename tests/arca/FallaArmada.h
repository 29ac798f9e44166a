#pragma once

// The one fault a test arms for the stand-in: it applies to the next request of its
// operation and is then gone (the service down lasts until disarmed or its time ends).
#include <optional>
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct FallaArmada
{
    enum class Tipo
    {
        RespuestaPerdida,   // the operation is done, then the connection is dropped unanswered
        RespuestaTardia,    // the operation is done, the answer leaves after `ms`
        Numero10016Mismo,   // the voucher is authorized, the answer is 10016 (as a retry sees it)
        Numero10016Otro,    // another voucher takes the number, the answer is 10016
        Rechazo10242,       // rejected: receiver's IVA condition not valid
        Rechazo10246,       // rejected: receiver's IVA condition missing
        Rechazo10197,       // rejected: note without its associated voucher
        YaAutenticado,      // loginCms: coe.alreadyAuthenticated
        CertificadoVencido, // loginCms: cms.cert.expired
        Http500,            // nothing done, HTTP 500 with a page that is not SOAP
        XmlMalformado,      // the operation is done, the answer is cut in the middle
        Caido,              // connections refused until disarmed (or for `ms`)
        RechazoInforme,     // FECAEARegInformativo: the report refused with an observation
    };

    Tipo tipo = Tipo::Http500;
    int ms = 0;
    QString operacion; // empty: the operation the fault belongs to (see README)

    // From {"tipo": name, "ms": n, "operacion": name}; nothing for an unknown name.
    static std::optional<FallaArmada> desde(const QJsonObject &pedido);
    static QStringList nombres();
    QString nombre() const;
    bool seAplicaA(const QString &operacionPedida) const;
};
