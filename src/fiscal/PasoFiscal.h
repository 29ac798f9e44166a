#pragma once

#include <QString>

// The steps of the tax agency's services as the operator reads them in front of a failure.
namespace PasoFiscal {
inline const QString Ingreso = QStringLiteral("Ingreso a ARCA (WSAA)");
inline const QString EstadoServicio = QStringLiteral("Consulta del estado de ARCA");
inline const QString UltimoAutorizado = QStringLiteral("Consulta del ultimo numero autorizado en ARCA");
inline const QString Autorizacion = QStringLiteral("Autorizacion del comprobante en ARCA");
inline const QString Consulta = QStringLiteral("Consulta del comprobante en ARCA");
inline const QString CondicionesIva = QStringLiteral("Consulta de las condiciones de IVA en ARCA");
inline const QString SolicitudCaea = QStringLiteral("Solicitud del CAEA a ARCA");
inline const QString ConsultaCaea = QStringLiteral("Consulta del CAEA en ARCA");
inline const QString InformeCaea = QStringLiteral("Informe a ARCA del comprobante emitido con CAEA");
inline const QString SinMovimientoCaea = QStringLiteral("Informe a ARCA del punto de venta sin movimiento");
} // namespace PasoFiscal
