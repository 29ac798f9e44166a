#pragma once

// The stand-in's WSFEv1: FEDummy, FECompUltimoAutorizado, FECAESolicitar, FECompConsultar
// and FEParamGetCondicionIvaReceptor over the stored state, with the rules of the real
// service that a client must meet (next number only, the receiver's IVA condition for the
// letter, notes citing what they correct, totals that add up).
#include "EstadoArca.h"
#include "FallaArmada.h"
#include "HttpMessage.h"
#include <functional>
#include <libxml/tree.h>
#include <optional>
#include <QList>
#include <QStringList>

class QXmlStreamWriter;

class ServicioWsfe
{
    // The advance-code operations share the authentication, the checks and the writing.
    friend class ServicioCaea;

public:
    static constexpr const char *espacio = "http://ar.gov.afip.dif.FEV1/";

    explicit ServicioWsfe(EstadoArca &estado);

    static QStringList operaciones();
    HttpResponse atender(const QString &operacion, xmlNodePtr elemento,
                         std::optional<FallaArmada::Tipo> falla);

private:
    struct Mensaje
    {
        int code;
        QString msg;
    };

    std::optional<Mensaje> autenticar(xmlNodePtr elemento, qint64 *cuit) const;
    QByteArray ultimoAutorizado(xmlNodePtr elemento);
    QByteArray solicitar(xmlNodePtr elemento, std::optional<FallaArmada::Tipo> falla);
    QByteArray consultar(xmlNodePtr elemento);
    QByteArray condicionesIva(xmlNodePtr elemento);
    QList<Mensaje> observar(const XmlNode &detalle, int cbteTipo) const;
    void sembrarOtro(int ptoVta, int cbteTipo, const XmlNode &detalle);
    static void escribirMensajes(QXmlStreamWriter &writer, const QString &lista, const QString &elemento,
                                 const QList<Mensaje> &mensajes);
    static QByteArray respuesta(const QString &operacion,
                                const std::function<void(QXmlStreamWriter &)> &cuerpo);

    EstadoArca &m_estado;
};
