#include "CanalControl.h"
#include "EstadoArca.h"
#include "FallaArmada.h"
#include "HttpConnection.h"
#include "ServidorArca.h"
#include <QJsonDocument>
#include <QTcpSocket>

namespace {
HttpResponse json(int status, const QJsonObject &objeto)
{
    return {status, "application/json", QJsonDocument(objeto).toJson(QJsonDocument::Compact)};
}
} // namespace

CanalControl::CanalControl(ServidorArca &servidor, EstadoArca &estado, QObject *parent)
    : QTcpServer(parent), m_servidor(servidor), m_estado(estado)
{}

void CanalControl::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto *conexion = new HttpConnection(socket, this);
    connect(conexion, &HttpConnection::requestReceived, this,
            [this, conexion](const HttpRequest &pedido) { atender(conexion, pedido); });
}

void CanalControl::atender(HttpConnection *conexion, const HttpRequest &pedido)
{
    const QJsonObject ok{{QStringLiteral("ok"), true}};
    if (pedido.path == "/estado" && pedido.method == "GET") {
        QJsonObject estado = m_estado.aJson();
        estado.insert(QStringLiteral("falla"), m_servidor.fallaArmada());
        conexion->respond(json(200, estado));
    } else if (pedido.path == "/falla" && pedido.method == "POST") {
        const std::optional<FallaArmada> falla =
            FallaArmada::desde(QJsonDocument::fromJson(pedido.body).object());
        if (!falla) {
            conexion->respond(
                json(400, {{QStringLiteral("error"), QStringLiteral("falla desconocida")},
                           {QStringLiteral("conocidas"), FallaArmada::nombres().join(QLatin1Char(' '))}}));
            return;
        }
        m_servidor.armar(*falla);
        qInfo("falla armada: %s", qPrintable(falla->nombre()));
        conexion->respond(json(200, ok));
    } else if (pedido.path == "/falla" && pedido.method == "DELETE") {
        m_servidor.desarmar();
        conexion->respond(json(200, ok));
    } else if (pedido.path == "/reloj" && pedido.method == "POST") {
        const QString texto =
            QJsonDocument::fromJson(pedido.body).object().value(QStringLiteral("ahora")).toString();
        const QDateTime ahora = QDateTime::fromString(texto, Qt::ISODate);
        if (!ahora.isValid()) {
            conexion->respond(
                json(400, {{QStringLiteral("error"), QString(QStringLiteral("fecha invalida: ") + texto)}}));
            return;
        }
        m_estado.fijarReloj(ahora);
        conexion->respond(json(200, ok));
    } else if (pedido.path == "/reloj" && pedido.method == "DELETE") {
        m_estado.fijarReloj({});
        conexion->respond(json(200, ok));
    } else if (pedido.path == "/tickets/vencer" && pedido.method == "POST") {
        m_estado.vencerTickets();
        conexion->respond(json(200, ok));
    } else {
        conexion->respond(json(404, {{QStringLiteral("error"), QStringLiteral("no existe")}}));
    }
}
